#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class Env;

// The live order counters: one Socket.IO connection to the API server's
// "/user" namespace while a user is signed in.
class SocketIoService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SocketIoService(QObject *parent = nullptr);
    ~SocketIoService() override;

    static SocketIoService *create(QQmlEngine *, QJSEngine *);

    // The API host is read from here at every startCon.
    void setEnv(Env *env) { m_env = env; }

    // Counters back to zero; does not connect.
    void init();

    // Drops the current socket, whatever its state, and connects a new one
    // with the user's headers.
    void startCon(qint64 uid, const QString &token);
    // Closes the current socket's connection and opens it again (shop switch).
    Q_INVOKABLE void reconnect();
    // Closes the current socket's connection for good (logout, session end).
    Q_INVOKABLE void disconnect();

private:
    QPointer<Env> m_env;
};
