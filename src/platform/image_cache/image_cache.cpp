/*
 * Keeps downloaded pictures on disk, each in a file named by the SHA-256 hex digest of its
 * address, with an SQLite index of address, file, size, content type and a use counter. Every
 * public call that touches the index takes the mutex and first runs openOnce(), which makes the
 * owner-only folders, opens or rebuilds the index, drops rows and files that disagree, and evicts
 * down to the size limit. Each thread gets its own database connection, dropped when that thread
 * finishes or the cache goes. Inserts raise the counter and evict the least recently used entries;
 * clear() raises a generation that late downloads are checked against.
 */
#include "platform/image_cache/image_cache.h"

#include "platform/image_cache/caching_network_access_manager.h"

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcImageCache, "station.imagecache")

namespace {

// Kept as the index's user_version; an index with any other nonzero version is not opened, so
// openOnce() rebuilds it.
constexpr int kSchemaVersion = 1;
// Uses are counted one by one: no index of ours gets near this.
constexpr qint64 kMaxClock = qint64(1) << 53;
const QString kIndexName = u"index.sqlite"_s;

// A prepared statement, run at once; false (with a warning) when it fails.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &values = {})
{
    // Values bind in order to the ? placeholders; on success the query sits before its first row,
    // so callers still call next().
    if (!query.prepare(sql)) {
        qCWarning(lcImageCache) << "index:" << query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        qCWarning(lcImageCache) << "index:" << query.lastError().text();
        return false;
    }
    return true;
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, which find() sees as a size mismatch for any
    // nonempty entry.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pictures of deliveries and receipts: for the app's user only.
constexpr QFileDevice::Permissions ownerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerFolder = ownerFile | QFileDevice::ExeOwner;

void makeOwnerFolder(const QString &path)
{
    // Permissions are set even on a folder that already existed.
    QDir().mkpath(path);
    QFile::setPermissions(path, ownerFolder);
}

} // namespace

// An empty directory means the images folder under the platform cache location. The prefix holds
// this object's address in hex, so caches alive at the same time do not share connection names.
ImageCache::ImageCache(const QString &directory, QObject *parent)
    : QObject(parent),
      m_directory(directory.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s
                      : directory),
      m_connectionPrefix(u"image_cache_%1_"_s.arg(quintptr(this), 0, 16))
{}

ImageCache::~ImageCache()
{
    // Every thread's connection is removed here, but only the current thread's is closed, since
    // dropConnection() closes only on its own thread.
    QMutexLocker lock(&m_mutex);
    const QList<QThread *> threads = m_connections.keys();
    for (QThread *thread : threads)
        dropConnection(thread);
}

void ImageCache::openOnce()
{
    // Callers hold the mutex. The work runs once per object, even when it fails.
    if (m_opened)
        return;
    m_opened = true;
    makeOwnerFolder(m_directory);
    makeOwnerFolder(filesDirectory());
    // A failed open (no access, a damaged file, another schema) starts an empty index and deletes
    // every stored file.
    if (!openIndex())
        rebuildIndex();
    sweepFiles();
    evict(m_maxBytes);
}

bool ImageCache::indexWasRebuilt()
{
    QMutexLocker lock(&m_mutex);
    openOnce();
    return m_rebuilt;
}

QString ImageCache::indexPath() const
{
    return m_directory + u'/' + kIndexName;
}

QString ImageCache::filesDirectory() const
{
    return m_directory + u"/files"_s;
}

QString ImageCache::filePath(const QString &name) const
{
    return filesDirectory() + u'/' + name;
}

QString ImageCache::keyOf(const QUrl &url)
{
    // Only the fragment is dropped: addresses that differ in their query are separate entries,
    // while #a and #b share one.
    return url.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

QString ImageCache::fileNameOf(const QString &key)
{
    // Named by a digest, never by anything the address says.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool ImageCache::isCacheable(const QUrl &url) const
{
    const QString scheme = url.scheme();
    // An address without a host is never kept, and plain http only after setKeepsPlainHttp(true).
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == u"https"_s || (scheme == u"http"_s && m_keepsPlainHttp));
}

void ImageCache::setKeepsPlainHttp(bool keeps)
{
    m_keepsPlainHttp = keeps;
}

bool ImageCache::keepsPlainHttp() const
{
    return m_keepsPlainHttp;
}

void ImageCache::setDownloadLimits(qint64 maxBytes, int timeoutMs)
{
    m_maxDownloadBytes = maxBytes;
    m_downloadTimeoutMs = timeoutMs;
}

qint64 ImageCache::maxBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_maxBytes;
}

void ImageCache::setMaxBytes(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    // A negative limit becomes 0, which evicts everything; before the first open the limit waits
    // for openOnce().
    m_maxBytes = std::max<qint64>(0, bytes);
    if (m_opened)
        evict(m_maxBytes);
}

QSqlDatabase ImageCache::connection()
{
    QThread *thread = QThread::currentThread();
    // A thread reuses its one connection, found by its thread pointer; false keeps QSqlDatabase
    // from reopening it.
    if (const auto it = m_connections.constFind(thread); it != m_connections.cend())
        return QSqlDatabase::database(*it, false);

    // The serial is shared by every cache, so a thread that connects again after its old
    // connection was dropped gets a fresh name.
    static QAtomicInteger<quint64> serial;
    const QString name = m_connectionPrefix + QString::number(serial.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
    db.setDatabaseName(indexPath());
    // Lets a connection wait out another connection's lock for up to 5000 ms instead of failing at
    // once.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (db.open()) {
        QFile::setPermissions(indexPath(), ownerFile);
        // A cache need not survive a power cut: a damaged index is rebuilt
        // on the next start, and skipping the syncs keeps a write cheap.
        QSqlQuery(u"PRAGMA synchronous = OFF"_s, db);
    } else {
        // A failed connection is still recorded: its queries then fail with a warning rather than
        // a new open being tried each call.
        qCWarning(lcImageCache) << "cannot open the index:" << db.lastError().text();
    }
    m_connections.insert(thread, name);
    // The cache's own thread needs no hook, because the destructor drops its connection.
    if (thread != this->thread()) {
        // A connection is used and closed on its own thread.
        connect(
            thread, &QThread::finished, this,
            [this, thread] {
                // A direct connection runs this on the finishing thread, so its connection is
                // closed there before it is removed.
                QMutexLocker lock(&m_mutex);
                dropConnection(thread);
            },
            Qt::DirectConnection);
    }
    return db;
}

void ImageCache::dropConnection(QThread *thread)
{
    // take() gives an empty name for an unknown thread, so a second drop does nothing.
    const QString name = m_connections.take(thread);
    if (name.isEmpty())
        return;
    if (thread == QThread::currentThread())
        QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

bool ImageCache::openIndex()
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    // A damaged or foreign file fails here ("file is not a database", a broken page).
    if (!run(query, u"PRAGMA quick_check"_s) || !query.next() || query.value(0).toString() != u"ok"_s)
        return false;
    if (!run(query, u"PRAGMA user_version"_s) || !query.next())
        return false;
    const int version = query.value(0).toInt();
    // Version 0 is a fresh file: the table and its use index are made, and the version is set to
    // 1.
    if (version == 0) {
        if (!run(query, u"CREATE TABLE IF NOT EXISTS entries (url TEXT PRIMARY KEY, file TEXT NOT NULL, "
                        "size INTEGER NOT NULL, content_type TEXT NOT NULL, last_used INTEGER NOT NULL)"_s) ||
            !run(query, u"CREATE INDEX IF NOT EXISTS entries_by_use ON entries (last_used)"_s) ||
            !run(query, u"PRAGMA user_version = %1"_s.arg(kSchemaVersion)))
            return false;
    } else if (version != kSchemaVersion) {
        return false;
    }
    if (!run(query, u"SELECT COALESCE(MAX(last_used), 0) FROM entries"_s) || !query.next())
        return false;
    // The use counter resumes at the highest stored use, so new uses sort after old ones.
    m_clock = query.value(0).toLongLong();
    return true;
}

void ImageCache::rebuildIndex()
{
    qCWarning(lcImageCache) << "the index cannot be read; starting an empty one";
    m_rebuilt = true;
    // The connection goes before its file is deleted, and openIndex() then makes a new one.
    dropConnection(QThread::currentThread());
    // The journal and WAL side files go too, so nothing of the old index carries over into the new
    // one.
    for (const QString &suffix : {u""_s, u"-journal"_s, u"-wal"_s, u"-shm"_s})
        QFile::remove(indexPath() + suffix);
    // Without the index nothing says which address a file belongs to.
    QDir(filesDirectory()).removeRecursively();
    makeOwnerFolder(filesDirectory());
    // If this fails as well, the index stays closed, every query fails, and nothing is kept.
    if (!openIndex())
        qCWarning(lcImageCache) << "the index cannot be created in" << m_directory << "; nothing is kept";
}

void ImageCache::sweepFiles()
{
    QSqlQuery query(connection());
    if (!run(query, u"SELECT url, file, size, last_used, rowid FROM entries"_s))
        return;
    QSet<QString> indexed;
    // By row, not by address: a row without one (NULL) matches no address.
    QList<qint64> damaged;
    while (query.next()) {
        // A row's file is named by its address and holds its size, and its
        // use is a count from 0: a row that says otherwise (an index altered
        // or cut short) is dropped, and nothing it names outside the folder
        // is ever opened or removed.
        const QString key = query.value(0).toString();
        // The expected name is worked out again from the address, so a row naming any other file,
        // a path included, fails the check.
        const QString file = fileNameOf(key);
        const QFileInfo info(filePath(file));
        const qint64 used = query.value(3).toLongLong();
        // Example: a row whose size says 1000 while its file holds 900 bytes is deleted, and its
        // file is then removed as unindexed.
        if (query.value(1).toString() == file && info.isFile() &&
            info.size() == query.value(2).toLongLong() && used >= 0 && used < kMaxClock)
            indexed.insert(file);
        else
            damaged.append(query.value(4).toLongLong());
    }
    for (const qint64 row : std::as_const(damaged))
        run(query, u"DELETE FROM entries WHERE rowid = ?"_s, {row});
    // A deleted row may have held an out-of-range use that openIndex() took as the counter, so the
    // counter is read again.
    if (!damaged.isEmpty() && run(query, u"SELECT COALESCE(MAX(last_used), 0) FROM entries"_s) &&
        query.next())
        m_clock = query.value(0).toLongLong();
    // Files the index does not know (a write cut short) only take room.
    const QStringList files = QDir(filesDirectory()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &file : files) {
        // Hidden files are listed too, so they are removed as well.
        if (!indexed.contains(file))
            QFile::remove(filePath(file));
    }
}

std::optional<ImageCache::Entry> ImageCache::find(const QUrl &url)
{
    // Checked before locking: an address that is never kept is never looked up.
    if (!isCacheable(url))
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    openOnce();
    const QString key = keyOf(url);
    QSqlQuery query(connection());
    if (!run(query, u"SELECT size, content_type FROM entries WHERE url = ?"_s, {key}) || !query.next())
        return std::nullopt;
    const qint64 size = query.value(0).toLongLong();
    Entry entry{readWhole(filePath(fileNameOf(key))), query.value(1).toString().toUtf8()};
    // A file cut short or changed outside the index drops the entry, so the caller fetches it
    // again.
    if (entry.data.size() != size) {
        removeKey(key);
        return std::nullopt;
    }
    // A hit becomes the most recently used entry and so the last to be evicted.
    run(query, u"UPDATE entries SET last_used = ? WHERE url = ?"_s, {++m_clock, key});
    return entry;
}

bool ImageCache::contains(const QUrl &url)
{
    if (!isCacheable(url))
        return false;
    QMutexLocker lock(&m_mutex);
    openOnce();
    QSqlQuery query(connection());
    return run(query, u"SELECT 1 FROM entries WHERE url = ?"_s, {keyOf(url)}) && query.next();
}

bool ImageCache::insert(const QUrl &url, const QByteArray &data, const QByteArray &contentType,
                        std::optional<quint64> fetchedIn)
{
    if (!isCacheable(url))
        return false;
    QMutexLocker lock(&m_mutex);
    openOnce();
    // A download that began before the last clear() is not stored.
    if (fetchedIn && *fetchedIn != m_generation)
        return false;
    const QString key = keyOf(url);
    // A picture larger than the whole limit is never stored, and any older copy of its address
    // goes too.
    if (data.size() > m_maxBytes) {
        removeKey(key);
        return false;
    }
    const QString name = fileNameOf(key);
    // QSaveFile writes to a temporary file and renames it on commit, so a write cut short leaves
    // the old file intact.
    QSaveFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerFile) ||
        file.write(data) != data.size() || !file.commit()) {
        qCWarning(lcImageCache) << "cannot write a cached image:" << file.errorString();
        return false;
    }
    QSqlQuery query(connection());
    if (!run(
            query,
            u"INSERT OR REPLACE INTO entries (url, file, size, content_type, last_used) VALUES (?, ?, ?, ?, ?)"_s,
            {key, name, qint64(data.size()), QString::fromUtf8(contentType), ++m_clock})) {
        // A file without a row is removed at once instead of waiting for the next sweep.
        QFile::remove(filePath(name));
        return false;
    }
    // The new entry has the highest use, so older entries are evicted before it.
    evict(m_maxBytes);
    return true;
}

bool ImageCache::remove(const QUrl &url)
{
    if (!isCacheable(url))
        return false;
    QMutexLocker lock(&m_mutex);
    openOnce();
    return removeKey(keyOf(url));
}

bool ImageCache::removeKey(const QString &key)
{
    QSqlQuery query(connection());
    // False when there is no row, so remove() tells whether anything was there.
    if (!run(query, u"SELECT 1 FROM entries WHERE url = ?"_s, {key}) || !query.next())
        return false;
    if (!run(query, u"DELETE FROM entries WHERE url = ?"_s, {key}))
        return false;
    // The row goes first; a file left behind here is swept at the next open.
    QFile::remove(filePath(fileNameOf(key)));
    return true;
}

void ImageCache::clear()
{
    QMutexLocker lock(&m_mutex);
    openOnce();
    // Downloads that began before this are turned away by insert().
    ++m_generation;
    QSqlQuery query(connection());
    run(query, u"DELETE FROM entries"_s);
    // The addresses must not linger in the index file's free pages either.
    run(query, u"VACUUM"_s);
    // The folder is made again with owner-only permissions.
    QDir(filesDirectory()).removeRecursively();
    makeOwnerFolder(filesDirectory());
}

qint64 ImageCache::totalBytes()
{
    QMutexLocker lock(&m_mutex);
    openOnce();
    return totalBytesLocked();
}

// Callers hold the mutex. The sum trusts the sizes in the index, not what is on disk.
qint64 ImageCache::totalBytesLocked()
{
    QSqlQuery query(connection());
    if (!run(query, u"SELECT COALESCE(SUM(size), 0) FROM entries"_s) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

void ImageCache::evict(qint64 limit)
{
    // Example: with a 10 MB limit, a 12 MB total, and the two oldest entries at 1 and 3 MB, both
    // go, leaving 8 MB.
    qint64 total = totalBytesLocked();
    QSqlQuery query(connection());
    while (total > limit) {
        if (!run(query, u"SELECT url, size, rowid FROM entries ORDER BY last_used ASC LIMIT 1"_s) ||
            !query.next())
            return;
        const QString key = query.value(0).toString();
        const qint64 size = query.value(1).toLongLong();
        const qint64 row = query.value(2).toLongLong();
        // finish() releases this select before removeKey() and the delete run on the same
        // connection.
        query.finish();
        // A row whose address names nothing goes by its row.
        if (!removeKey(key) && !run(query, u"DELETE FROM entries WHERE rowid = ?"_s, {row}))
            return;
        total -= size;
    }
}

QQmlNetworkAccessManagerFactory *ImageCache::networkAccessManagerFactory()
{
    // Made once under the mutex, and owned by the cache, so it lives only as long as the cache.
    QMutexLocker lock(&m_mutex);
    if (!m_factory)
        m_factory = std::make_unique<ImageCacheNetworkFactory>(this);
    return m_factory.get();
}
