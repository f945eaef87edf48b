/*
 * Builds network replies whose whole body is held in memory: a kept picture answered from the
 * cache, a refusal that never touches the network, or a download that follows an upstream reply. A
 * download is cut off above the cache's size limit or at its deadline, and a 200 answer holding a
 * picture is stored in the cache. Every path ends in finishNow, which runs once (m_done) and emits
 * metadata, progress, readyRead, errors and finished in that order. readData then hands out m_data
 * from m_offset.
 */
#include "platform/image_cache/image_cache_reply.h"

#include "platform/image_cache/image_cache.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Only pictures are kept: the engine's manager also serves other downloads.
bool isPicture(const QByteArray &data, const QByteArray &contentType)
{
    // An empty body is never kept, whatever type it declares.
    if (data.isEmpty())
        return false;
    // A declared image type is enough; otherwise the bytes themselves are sniffed, so a picture
    // served under a generic type is still kept.
    if (contentType.trimmed().toLower().startsWith("image/"))
        return true;
    // QImageReader::imageFormat reads the start of the device to name a format; an empty name
    // means no image plugin recognised the bytes.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

} // namespace

// The device is opened at once and unbuffered, so a reader can read as soon as finished arrives
// and reads go straight to readData.
ImageCacheReply::ImageCacheReply(const QNetworkRequest &request, QNetworkAccessManager::Operation op,
                                 QObject *parent)
    : QNetworkReply(parent)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(op);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// Status, reason and length are set as an HTTP answer would set them, so a consumer treats a kept
// picture like a fresh 200; SourceIsFromCacheAttribute tells the two apart.
ImageCacheReply *ImageCacheReply::fromCache(const QNetworkRequest &request, const QByteArray &data,
                                            const QByteArray &contentType, QObject *parent)
{
    auto *reply = new ImageCacheReply(request, QNetworkAccessManager::GetOperation, parent);
    reply->m_data = data;
    if (!contentType.isEmpty())
        reply->setRawHeader("Content-Type", contentType);
    reply->setHeader(QNetworkRequest::ContentLengthHeader, qint64(data.size()));
    reply->setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
    reply->setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("OK"));
    reply->setAttribute(QNetworkRequest::SourceIsFromCacheAttribute, true);
    // Queued: the caller has not connected to the reply yet when it is returned.
    reply->finishLater();
    return reply;
}

ImageCacheReply *ImageCacheReply::refused(const QNetworkRequest &request, QNetworkAccessManager::Operation op,
                                          QObject *parent)
{
    auto *reply = new ImageCacheReply(request, op, parent);
    // The error is set now but reported only from the event loop; for an ftp address the message
    // reads Protocol "ftp" is not fetched.
    reply->setError(ProtocolUnknownError,
                    u"Protocol \"%1\" is not fetched: only http and https are"_s.arg(request.url().scheme()));
    reply->finishLater();
    return reply;
}

// The generation is taken when the download starts, so a clear() during the download makes
// insert() refuse its bytes.
ImageCacheReply *ImageCacheReply::download(const QNetworkRequest &request, QNetworkReply *upstream,
                                           ImageCache *cache, QObject *parent)
{
    auto *reply = new ImageCacheReply(request, QNetworkAccessManager::GetOperation, parent);
    reply->m_upstream = upstream;
    reply->m_cache = cache;
    reply->m_generation = cache->generation();
    // Reparented so that the upstream reply is destroyed with this one if this one goes first.
    upstream->setParent(reply);
    const qint64 maxBytes = cache->maxDownloadBytes();
    connect(upstream, &QNetworkReply::downloadProgress, reply,
            [reply, maxBytes](qint64 received, qint64 total) {
                // Both counts are checked, so an announced total above the limit stops the
                // download at the first progress report, before the body arrives: with a 20 MiB
                // limit, a total of 25 MiB gives up at once. An unknown total of -1 never trips
                // the check.
                if (received > maxBytes || total > maxBytes) {
                    reply->giveUp(UnknownContentError,
                                  u"a picture larger than %1 bytes is not fetched"_s.arg(maxBytes));
                    return;
                }
                Q_EMIT reply->downloadProgress(received, total);
            });
    connect(upstream, &QNetworkReply::finished, reply, &ImageCacheReply::upstreamFinished);
    // The deadline covers the whole download, not idle time: a slow but steady transfer still
    // fails when timeoutMs has passed since the start.
    reply->m_deadline = new QTimer(reply);
    reply->m_deadline->setSingleShot(true);
    connect(reply->m_deadline, &QTimer::timeout, reply, [reply, timeoutMs = cache->downloadTimeoutMs()] {
        reply->giveUp(TimeoutError, u"no whole picture within %1 ms"_s.arg(timeoutMs));
    });
    reply->m_deadline->start(cache->downloadTimeoutMs());
    return reply;
}

void ImageCacheReply::giveUp(NetworkError error, const QString &why)
{
    // Once finished, a later cancel, time-out or size check changes nothing.
    if (m_done)
        return;
    if (m_upstream) {
        // Disconnected first, so that a finished signal emitted by abort() does not run
        // upstreamFinished and keep a partial body.
        m_upstream->disconnect(this);
        m_upstream->abort();
        // Deleted later, because giveUp can run inside one of the upstream's own signal handlers.
        m_upstream->deleteLater();
        m_upstream = nullptr;
    }
    // Partial bytes are dropped, so a reader of a failed reply sees no body.
    m_data.clear();
    m_offset = 0;
    setError(error, why);
    finishNow();
}

void ImageCacheReply::upstreamFinished()
{
    QNetworkReply *upstream = m_upstream;
    // m_upstream is null once the upstream was given up on or destroyed.
    if (!upstream || m_done)
        return;
    upstream->disconnect(this);
    // The URL after any redirect, with the upstream's headers and status copied so that consumers
    // see the real answer.
    setUrl(upstream->url());
    for (const auto &[name, value] : upstream->rawHeaderPairs())
        setRawHeader(name, value);
    for (auto attribute :
         {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute,
          QNetworkRequest::RedirectionTargetAttribute}) {
        const QVariant value = upstream->attribute(attribute);
        if (value.isValid())
            setAttribute(attribute, value);
    }
    // Read even on error, so an error page's body still reaches the reader.
    m_data = upstream->readAll();
    if (upstream->error() != NoError) {
        setError(upstream->error(), upstream->errorString());
    } else if (m_cache && upstream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 &&
               isPicture(m_data, upstream->rawHeader("Content-Type"))) {
        // Keyed by the requested address, not the one after a redirect, so the next request for
        // the same address finds it. A failed insert only means the picture is not kept.
        m_cache->insert(request().url(), m_data, upstream->rawHeader("Content-Type"), m_generation);
    }
    upstream->deleteLater();
    m_upstream = nullptr;
    finishNow();
}

void ImageCacheReply::abort()
{
    giveUp(OperationCanceledError, u"Operation canceled"_s);
}

void ImageCacheReply::finishLater()
{
    // Queued, so the signals come from the event loop and never from inside the call that made the
    // reply.
    QMetaObject::invokeMethod(this, &ImageCacheReply::finishNow, Qt::QueuedConnection);
}

void ImageCacheReply::finishNow()
{
    if (m_done)
        return;
    m_done = true;
    // The deadline is stopped so that its time-out cannot fire into a finished reply.
    if (m_deadline)
        m_deadline->stop();
    Q_EMIT metaDataChanged();
    if (!m_data.isEmpty()) {
        Q_EMIT downloadProgress(m_data.size(), m_data.size());
        Q_EMIT readyRead();
    }
    // Marked finished before errorOccurred and finished, so that their handlers see isFinished()
    // true.
    setFinished(true);
    if (error() != NoError)
        Q_EMIT errorOccurred(error());
    Q_EMIT finished();
}

qint64 ImageCacheReply::bytesAvailable() const
{
    // The unread rest of m_data plus whatever the base class counts.
    return m_data.size() - m_offset + QNetworkReply::bytesAvailable();
}

qint64 ImageCacheReply::readData(char *data, qint64 maxSize)
{
    // With 100 bytes, m_offset 60 and maxSize 64, 40 bytes are copied. With nothing left, -1 after
    // finishing marks the end of data, and 0 before it means nothing has arrived yet.
    const qint64 count = std::min(maxSize, qint64(m_data.size()) - m_offset);
    if (count <= 0)
        return m_done ? -1 : 0;
    std::memcpy(data, m_data.constData() + m_offset, size_t(count));
    m_offset += count;
    return count;
}
