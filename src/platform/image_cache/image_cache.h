#pragma once

#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcImageCache)

class QQmlNetworkAccessManagerFactory;
class QSqlDatabase;
class QThread;

// The app's cache of downloaded images: one file per address under the app's
// cache location, indexed in SQLite, at most `maxBytes` in all (the least
// recently used go first). Only http and https addresses are kept (https
// only once plain http is off, as in production builds), in a folder and
// files only the app's user may read. A download is given up above
// `maxDownloadBytes` or after `downloadTimeoutMs`.
//
// The QML engine fetches images on threads of its own, so every method may be
// called from any thread. Each thread gets its own connection to the index;
// one lock keeps the index and the files in step. The cache must outlive
// every network manager made from it.
class ImageCache : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DefaultMaxBytes = 100LL * 1024 * 1024;
    static constexpr qint64 DefaultMaxDownloadBytes = 20LL * 1024 * 1024;
    static constexpr int DefaultDownloadTimeoutMs = 30 * 1000;

    struct Entry
    {
        QByteArray data;
        QByteArray contentType;
    };

    // An empty `directory` is "images" under the app's cache location. The
    // index is opened and checked at the cache's first use, so that a start
    // pays for neither SQLite nor the folder's files before it shows a
    // picture: one that cannot be read is replaced by an empty one, and the
    // files it indexed are removed.
    explicit ImageCache(const QString &directory = {}, QObject *parent = nullptr);
    ~ImageCache() override;

    [[nodiscard]] QString directory() const { return m_directory; }
    [[nodiscard]] QString indexPath() const;
    // True when the index was found unreadable and rebuilt on opening.
    [[nodiscard]] bool indexWasRebuilt();

    [[nodiscard]] qint64 maxBytes() const;
    // Evicts at once down to the new size.
    void setMaxBytes(qint64 bytes);

    // Whether `url` can be kept: http or https with a host, and not http while plain http is off.
    [[nodiscard]] bool isCacheable(const QUrl &url) const;
    // Off: pictures fetched over plain http are shown but never kept.
    void setKeepsPlainHttp(bool keeps);
    [[nodiscard]] bool keepsPlainHttp() const;

    [[nodiscard]] qint64 maxDownloadBytes() const { return m_maxDownloadBytes; }
    [[nodiscard]] int downloadTimeoutMs() const { return m_downloadTimeoutMs; }
    // Set before the first download.
    void setDownloadLimits(qint64 maxBytes, int timeoutMs);

    // The stored answer for `url`, which counts as a use.
    [[nodiscard]] std::optional<Entry> find(const QUrl &url);
    [[nodiscard]] bool contains(const QUrl &url);
    // Keeps `data` for `url`, replacing what was kept; false when the address
    // is not http(s), the data is larger than the whole cache or cannot be
    // written, or when `fetchedIn` is given and the cache was cleared since.
    bool insert(const QUrl &url, const QByteArray &data, const QByteArray &contentType,
                std::optional<quint64> fetchedIn = {});
    bool remove(const QUrl &url);
    // Forgets every picture, files and index rows (a session ends). A download
    // begun before keeps nothing: it was fetched for the session that ended.
    void clear();
    // Changes at every clear(): a download takes it when it starts and hands it to insert().
    [[nodiscard]] quint64 generation() const { return m_generation; }
    // Bytes of all kept files.
    [[nodiscard]] qint64 totalBytes();

    // A factory for QQmlEngine::setNetworkAccessManagerFactory(), owned by the cache.
    [[nodiscard]] QQmlNetworkAccessManagerFactory *networkAccessManagerFactory();

private:
    [[nodiscard]] QString filesDirectory() const;
    [[nodiscard]] QString filePath(const QString &name) const;
    [[nodiscard]] static QString keyOf(const QUrl &url);
    [[nodiscard]] static QString fileNameOf(const QString &key);

    // Each needs m_mutex held.
    void openOnce();
    QSqlDatabase connection();
    bool openIndex();
    void rebuildIndex();
    void sweepFiles();
    void evict(qint64 limit);
    bool removeKey(const QString &key);
    qint64 totalBytesLocked();
    void dropConnection(QThread *thread);

    QString m_directory;
    QString m_connectionPrefix;
    mutable QMutex m_mutex;
    QHash<QThread *, QString> m_connections;
    qint64 m_maxBytes = DefaultMaxBytes;
    qint64 m_maxDownloadBytes = DefaultMaxDownloadBytes;
    int m_downloadTimeoutMs = DefaultDownloadTimeoutMs;
    std::atomic<bool> m_keepsPlainHttp = true;
    qint64 m_clock = 0; // order of use, newest highest
    std::atomic<quint64> m_generation = 0;
    bool m_opened = false;
    bool m_rebuilt = false;
    std::unique_ptr<QQmlNetworkAccessManagerFactory> m_factory;
};
