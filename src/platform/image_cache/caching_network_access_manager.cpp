/*
 * Routes a QML engine's requests. Schemes other than http and https get a refused reply without
 * touching the network. Other methods, or a missing cache, go straight to the network. A cached
 * GET is answered from the stored bytes, and any other GET is wrapped so that its download can be
 * stored.
 */
#include "platform/image_cache/caching_network_access_manager.h"

#include "platform/image_cache/image_cache.h"
#include "platform/image_cache/image_cache_reply.h"

using namespace Qt::StringLiterals;

CachingNetworkAccessManager::CachingNetworkAccessManager(ImageCache *cache, QObject *parent)
    : QNetworkAccessManager(parent), m_cache(cache)
{}

QNetworkReply *CachingNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                          QIODevice *outgoingData)
{
    const QString scheme = request.url().scheme();
    if (scheme != u"http"_s && scheme != u"https"_s) {
        qCWarning(lcImageCache) << "refused a" << scheme << "address: only http and https are fetched";
        return ImageCacheReply::refused(request, op, this);
    }
    // Only GETs read or fill the cache.
    if (op != GetOperation || !m_cache)
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // A hit needs no network request at all, and the lookup also marks the entry as just used.
    if (std::optional<ImageCache::Entry> entry = m_cache->find(request.url()))
        return ImageCacheReply::fromCache(request, entry->data, entry->contentType, this);
    return ImageCacheReply::download(request, QNetworkAccessManager::createRequest(op, request, outgoingData),
                                     m_cache, this);
}

QNetworkAccessManager *ImageCacheNetworkFactory::create(QObject *parent)
{
    return new CachingNetworkAccessManager(m_cache, parent);
}
