/*
 * Counts requests as createRequest is called and replies as finished is emitted, keeping only each
 * URL's path. A query string therefore does not tell two requests apart.
 */
#include "support/test_network.h"

#include <QDebug>
#include <QNetworkReply>

using namespace Qt::StringLiterals;

TestNetwork::TestNetwork(QObject *parent) : QNetworkAccessManager(parent)
{
    // Connected before any asker's own connection to a reply (made once the reply is returned).
    connect(this, &QNetworkAccessManager::finished, this,
            [this](QNetworkReply *reply) { m_finished.append(reply->url().path()); });
}

bool TestNetwork::noRequestSince(qsizetype count) const
{
    // mid(count) keeps the paths after the first count; for example, 3 before and 5 now warns
    // about the last two.
    const QStringList started = m_started.mid(count);
    if (!started.isEmpty())
        qWarning().noquote() << "requests started:" << started.join(u", "_s);
    return started.isEmpty();
}

QNetworkReply *TestNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                          QIODevice *outgoingData)
{
    // Recorded before the base class creates the reply.
    m_started.append(request.url().path());
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
}
