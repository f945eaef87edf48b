#pragma once

#include <QNetworkAccessManager>
#include <QPointer>
#include <QtQml/qqmlnetworkaccessmanagerfactory.h>

class ImageCache;

// A network manager that answers GETs of http(s) addresses from an
// ImageCache and keeps what it downloads there when it is a picture. Any
// other scheme is refused without a fetch (ProtocolUnknownError); other
// methods on http(s) go to the network unchanged.
class CachingNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit CachingNetworkAccessManager(ImageCache *cache, QObject *parent = nullptr);

    [[nodiscard]] ImageCache *cache() const { return m_cache; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData = nullptr) override;

private:
    ImageCache *m_cache;
};

// Gives every network manager a QML engine makes (one per engine thread) the same cache.
class ImageCacheNetworkFactory : public QQmlNetworkAccessManagerFactory
{
public:
    explicit ImageCacheNetworkFactory(ImageCache *cache) : m_cache(cache) {}
    QNetworkAccessManager *create(QObject *parent) override;

private:
    ImageCache *m_cache;
};
