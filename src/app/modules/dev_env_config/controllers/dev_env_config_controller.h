#pragma once

#include "app/modules/shared/page_controller.h"

#include <QStringList>

class Env;

// Switches the API server while a development build runs. Nothing is stored:
// the next start takes the build kind's host again. The proxy settings stay on
// this page; no request uses them.
class DevEnvConfigController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // Holds the API host.
    Q_PROPERTY(Env *env READ env WRITE setEnv NOTIFY servicesChanged)
    Q_PROPERTY(QStringList hostList READ hostList CONSTANT)
    Q_PROPERTY(QString selectedHost READ selectedHost NOTIFY selectedHostChanged)
    Q_PROPERTY(bool isProxy READ isProxy WRITE setProxy NOTIFY isProxyChanged)
    Q_PROPERTY(QString proxyAddress READ proxyAddress WRITE setProxyAddress NOTIFY proxyAddressChanged)

public:
    explicit DevEnvConfigController(QObject *parent = nullptr);

    [[nodiscard]] QStringList hostList() const { return m_hostList; }
    [[nodiscard]] QString selectedHost() const { return m_selectedHost; }
    [[nodiscard]] bool isProxy() const { return m_isProxy; }
    void setProxy(bool proxy);
    [[nodiscard]] QString proxyAddress() const { return m_proxyAddress; }
    void setProxyAddress(const QString &address);

    // Makes `host` the API host of every later request.
    Q_INVOKABLE void selectHost(const QString &host);
    Q_INVOKABLE void toggleProxy() { setProxy(!m_isProxy); }
    // The back arrow opens a new login page over this one.
    Q_INVOKABLE void openLogin();

Q_SIGNALS:
    void selectedHostChanged();
    void isProxyChanged();
    void proxyAddressChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    QStringList m_hostList;
    QString m_selectedHost;
    bool m_isProxy = false;
    QString m_proxyAddress;

    STATION_SERVICE(Env, env, setEnv)
};
