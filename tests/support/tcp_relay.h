#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A TCP relay on a free loopback port in front of a server on another one:
// the network between a phone and its broker, with the failures a test needs.
//
// - stall: nothing gets through either way, as on a link that went quiet;
//   what each side sends meanwhile is held and delivered when the stall ends,
//   unless that side closed its end meanwhile (its unsent data goes with it,
//   as a reset does) - the other side then learns of the close only then;
// - reset: every connection is cut at once, both ends, without a word;
// - refuse: new connections are cut as soon as they arrive.
class TcpRelay : public QObject
{
    Q_OBJECT

public:
    explicit TcpRelay(quint16 targetPort, QObject *parent = nullptr);
    ~TcpRelay() override;

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    void setStalled(bool stalled);
    [[nodiscard]] bool isStalled() const { return m_stalled; }
    void resetAll();
    void setRefusing(bool refusing);

    // Connections accepted so far, and those still open.
    [[nodiscard]] int accepted() const { return m_accepted; }
    [[nodiscard]] int open() const;

private:
    struct Pair
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
        QByteArray toServer;
        QByteArray toClient;
        bool clientGone = false;
        bool serverGone = false;
    };

    void onNewConnection();
    void pump(Pair &pair);
    void closePair(Pair &pair);
    static void reset(QTcpSocket *socket);

    quint16 m_targetPort;
    QTcpServer m_server;
    QList<Pair *> m_pairs;
    bool m_stalled = false;
    bool m_refusing = false;
    int m_accepted = 0;
};
