/*
 * Keeps tile server answers on disk through QNetworkDiskCache and decides from each answer's
 * headers whether it is kept and how long it stays fresh. store runs a 200's headers through
 * freshness, and renew does the same for a 304. Either one removes the kept copy when the headers
 * say no-store. Only the expiry date, the validators, the content type and a length are written as
 * metadata, and find reads them back by the same lowercase names. Every method takes `now` from
 * its caller, so freshness reads no clock of its own.
 */
#include "map_tile_disk_cache.h"

#include "platform/map/map_controller.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace {

// Cap on the Last-Modified estimate: a tenth of the age is never trusted for more than a day.
constexpr qint64 heuristicMaxSeconds = 24 * 60 * 60;

// Returns the first header whose name matches regardless of case, trimmed. Callers cannot tell a
// missing header from an empty one.
QByteArray header(const MapTileDiskCache::Headers &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.trimmed();
    }
    return {};
}

// The names are lowercase so that find can match them exactly as kept writes them.
const QList<QByteArray> validators = {QByteArrayLiteral("etag"), QByteArrayLiteral("last-modified")};

// Of the headers, only `names` are kept (the freshness is kept apart).
QNetworkCacheMetaData::RawHeaderList kept(const MapTileDiskCache::Headers &headers,
                                          const QList<QByteArray> &names)
{
    QNetworkCacheMetaData::RawHeaderList list;
    for (const QByteArray &name : names) {
        if (const QByteArray value = header(headers, name); !value.isEmpty())
            list.append({name, value});
    }
    return list;
}

// QNetworkDiskCache makes its folders as the umask says (0755 as a rule).
// False when one of them stays open (or the folder is not there).
bool makeOwnerOnly(const QString &directory)
{
    constexpr QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    bool closed = QFile::setPermissions(directory, owner);
    QDirIterator folders(directory, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        closed = QFile::setPermissions(folders.next(), owner) && closed;
    return closed;
}

} // namespace

MapTileDiskCache::MapTileDiskCache(const QString &directory, qint64 maxBytes)
{
    // Closed to others before anything is written inside.
    QDir().mkpath(directory);
    bool closed = makeOwnerOnly(directory);
    m_cache.setCacheDirectory(directory);
    // ... and so are the folders the cache has just made in it.
    closed = makeOwnerOnly(directory) && closed;
    if (!closed)
        qCWarning(lcMap) << "the tile cache's folder" << directory
                         << "cannot be made the user's alone: others may read which tiles were seen";
    m_cache.setMaximumCacheSize(maxBytes);
}

QDateTime MapTileDiskCache::httpDate(const QByteArray &text)
{
    const QString date = QString::fromLatin1(text).trimmed();
    // The C locale reads the English day and month names whatever the user's language. The format
    // is the fixed one HTTP sends, with GMT as literal text.
    QDateTime parsed = QLocale::c().toDateTime(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // Any other form falls back to RFC 2822 parsing, which reads the zone from the text itself.
    if (!parsed.isValid())
        return QDateTime::fromString(date, Qt::RFC2822Date);
    // The fields were read as local time; marking them UTC keeps the same clock reading, which is
    // what the literal GMT means.
    parsed.setTimeZone(QTimeZone::utc());
    return parsed;
}

MapTileDiskCache::Freshness MapTileDiskCache::freshness(const Headers &headers, const QDateTime &now)
{
    Freshness result;
    const QByteArray control = header(headers, "cache-control").toLower();
    std::optional<qint64> maxAge;
    // Directives are read in order, and the first no-store or no-cache returns at once, so either
    // one wins over any max-age.
    for (const QByteArray &part : control.split(',')) {
        const QByteArray directive = part.trimmed();
        if (directive == "no-store")
            return {false, {}};
        // The answer is kept but has no expiry, so find reports it stale and it is asked for again
        // each time with its validators.
        if (directive == "no-cache")
            return {true, {}};
        if (directive.startsWith("max-age=")) {
            bool ok = false;
            // Skips the eight characters of "max-age="; a value that is not a non-negative number
            // is ignored.
            const qint64 seconds = directive.mid(8).trimmed().toLongLong(&ok);
            if (ok && seconds >= 0)
                maxAge = seconds;
        }
    }
    // What the server's clock says, measured from its own Date, so that a
    // phone whose clock is off still keeps the tile as long as it was meant.
    const QDateTime served = httpDate(header(headers, "date"));
    if (maxAge) {
        // Age is time the answer already spent in caches: max-age=3600 with Age 600 leaves it
        // fresh for 3000 seconds from now. A missing or unreadable Age counts as 0.
        const qint64 age = std::max<qint64>(0, header(headers, "age").toLongLong());
        result.until = now.addSecs(*maxAge - age);
        return result;
    }
    if (const QDateTime expires = httpDate(header(headers, "expires")); expires.isValid()) {
        // The span from Date to Expires is laid onto the local `now`: Date 12:00 and Expires 13:00
        // give an hour from now whatever the phone's clock says. Without a Date, the Expires time
        // itself is used.
        result.until = served.isValid() ? now.addSecs(served.secsTo(expires)) : expires;
        return result;
    }
    if (const QDateTime modified = httpDate(header(headers, "last-modified")); modified.isValid()) {
        // This is the age of the content when it was served. Modified five days before Date gives
        // 43200 seconds of freshness; sixty days give the one-day cap.
        const qint64 since = modified.secsTo(served.isValid() ? served : now);
        // A Last-Modified at or after the Date leaves `until` invalid, so the answer is kept but
        // stale.
        if (since > 0)
            result.until = now.addSecs(std::min(since / 10, heuristicMaxSeconds));
    }
    return result;
}

std::optional<MapTileDiskCache::Stored> MapTileDiskCache::find(const QUrl &url, const QDateTime &now)
{
    const QNetworkCacheMetaData meta = m_cache.metaData(url);
    if (!meta.isValid())
        return std::nullopt;
    // data() hands over a device that the caller deletes, so it is held in a unique_ptr.
    const std::unique_ptr<QIODevice> device(m_cache.data(url));
    if (!device)
        return std::nullopt;
    Stored stored;
    stored.data = device->readAll();
    // An entry with no valid expiry (no-cache, or no freshness header) is stale, and the caller
    // has to revalidate it.
    stored.fresh = meta.expirationDate().isValid() && now < meta.expirationDate();
    for (const auto &[name, value] : meta.rawHeaders()) {
        if (name == "etag")
            stored.etag = value;
        else if (name == "last-modified")
            stored.lastModified = value;
        else if (name == "content-type")
            stored.contentType = value;
    }
    return stored;
}

void MapTileDiskCache::store(const QUrl &url, const QByteArray &data, const Headers &headers,
                             const QDateTime &now)
{
    const Freshness fresh = freshness(headers, now);
    // A no-store answer also drops any copy kept before it, so an older body is not served later.
    if (!fresh.keep) {
        m_cache.remove(url);
        return;
    }
    QNetworkCacheMetaData meta;
    meta.setUrl(url);
    meta.setSaveToDisk(true);
    meta.setExpirationDate(fresh.until);
    // Only the validators and the content type are kept, plus a content-length of the body as
    // stored.
    meta.setRawHeaders(
        kept(headers, validators + QList<QByteArray>{"content-type"})
        << QNetworkCacheMetaData::RawHeader("content-length", QByteArray::number(data.size())));
    QIODevice *device = m_cache.prepare(meta);
    // If prepare gives no device, the answer is simply not kept, without a warning.
    if (!device)
        return;
    device->write(data);
    m_cache.insert(device);
}

void MapTileDiskCache::renew(const QUrl &url, const Headers &headers, const QDateTime &now)
{
    QNetworkCacheMetaData meta = m_cache.metaData(url);
    // Nothing is kept for this address, so a 304 has nothing to refresh.
    if (!meta.isValid())
        return;
    const Freshness fresh = freshness(headers, now);
    if (!fresh.keep) {
        m_cache.remove(url);
        return;
    }
    meta.setExpirationDate(fresh.until);
    // A 304 may bring a new validator; the body, and so its type, stays.
    QNetworkCacheMetaData::RawHeaderList list = kept(headers, validators);
    // Old headers are carried over except those the 304 gives a new value, so content-type and
    // content-length survive a 304 that omits them.
    for (const auto &old : meta.rawHeaders()) {
        const bool replaced = std::any_of(list.cbegin(), list.cend(),
                                          [&old](const auto &renewed) { return renewed.first == old.first; });
        if (!replaced)
            list.append(old);
    }
    meta.setRawHeaders(list);
    m_cache.updateMetaData(meta);
}

void MapTileDiskCache::remove(const QUrl &url)
{
    m_cache.remove(url);
}

void MapTileDiskCache::clear()
{
    m_cache.clear();
}
