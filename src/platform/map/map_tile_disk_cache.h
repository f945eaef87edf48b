#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QNetworkDiskCache>
#include <QPair>
#include <QUrl>

#include <optional>

// The tile server's answers kept on disk, at most `maxBytes` in all (the
// oldest go first), as an HTTP cache keeps them: what the server marks
// no-store is not kept; an answer is fresh for its max-age (or until its
// Expires, or for a tenth of its age since Last-Modified, at most a day) and
// used without asking; after that it is asked for again with its validators
// (If-None-Match, If-Modified-Since), and a 304 makes it fresh once more.
// Which streets were looked at is the user's: the folders are the user's
// alone, as the files are; where they cannot be made so, the console says it
// once.
class MapTileDiskCache
{
public:
    static constexpr qint64 defaultMaxBytes = 50LL * 1024 * 1024;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Stored
    {
        QByteArray data;
        bool fresh = false;
        QByteArray etag;
        QByteArray lastModified;
        // As the server declared it; empty for a copy kept without one.
        QByteArray contentType;
    };

    explicit MapTileDiskCache(const QString &directory, qint64 maxBytes = defaultMaxBytes);

    [[nodiscard]] std::optional<Stored> find(const QUrl &url, const QDateTime &now);
    // Keeps a 200's body as its headers allow.
    void store(const QUrl &url, const QByteArray &data, const Headers &headers, const QDateTime &now);
    // A 304's headers: what is kept is fresh again for as long as they say.
    void renew(const QUrl &url, const Headers &headers, const QDateTime &now);
    void remove(const QUrl &url);
    // Forgets every tile (a session ends).
    void clear();
    [[nodiscard]] QString directory() const { return m_cache.cacheDirectory(); }
    [[nodiscard]] qint64 bytes() const { return m_cache.cacheSize(); }
    [[nodiscard]] qint64 maxBytes() const { return m_cache.maximumCacheSize(); }

    // Whether an answer with these headers may be kept, and until when it is
    // fresh (invalid: stale at once, asked for again each time).
    struct Freshness
    {
        bool keep = true;
        QDateTime until;
    };
    [[nodiscard]] static Freshness freshness(const Headers &headers, const QDateTime &now);
    // An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"); invalid when it is none.
    [[nodiscard]] static QDateTime httpDate(const QByteArray &text);

private:
    QNetworkDiskCache m_cache;
};
