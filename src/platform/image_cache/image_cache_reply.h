#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

class ImageCache;

// A reply whose whole body is known when it finishes: an answer from the
// cache, a refusal, or a download that is kept in the cache on success. A
// download larger than the cache's limit or slower than its time-out is cut
// off and fails. Signals come from the event loop, never from the call that
// made the reply.
class ImageCacheReply : public QNetworkReply
{
    Q_OBJECT

public:
    // Answers with a kept picture.
    static ImageCacheReply *fromCache(const QNetworkRequest &request, const QByteArray &data,
                                      const QByteArray &contentType, QObject *parent);
    // Fails without touching the network.
    static ImageCacheReply *refused(const QNetworkRequest &request, QNetworkAccessManager::Operation op,
                                    QObject *parent);
    // Follows `upstream` (which it then owns) and stores a successful picture in `cache`.
    static ImageCacheReply *download(const QNetworkRequest &request, QNetworkReply *upstream,
                                     ImageCache *cache, QObject *parent);

    void abort() override;
    [[nodiscard]] qint64 bytesAvailable() const override;
    [[nodiscard]] bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    ImageCacheReply(const QNetworkRequest &request, QNetworkAccessManager::Operation op, QObject *parent);
    void upstreamFinished();
    // Ends the reply with `error` (cancelled, too large, too slow), the download stopped.
    void giveUp(NetworkError error, const QString &why);
    void finishLater();
    void finishNow();

    QByteArray m_data;
    qint64 m_offset = 0;
    QPointer<QNetworkReply> m_upstream;
    QTimer *m_deadline = nullptr;
    ImageCache *m_cache = nullptr;
    quint64 m_generation = 0;
    bool m_done = false;
};
