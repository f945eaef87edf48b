// The image cache's index: one input is the rows a damaged or altered index
// holds, one per line, fields split by tabs (url, file, size, content type,
// last use, and optionally the content of a file to put beside it); "NULL",
// whole numbers and decimals are stored as such, anything else as text. A
// first line "max N" is a size limit set afterwards. The cache opens that
// index, serves, stores, evicts and removes entries, and must never read or
// remove a file outside its own folder, whatever a row names.
#include "fuzz_entry.h"

#include "platform/image_cache/image_cache.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr auto sentinelText = "a file of the user's, outside the cache";

QVariant fieldValue(const QByteArray &text)
{
    if (text == "NULL")
        return QVariant(QMetaType::fromType<qint64>());
    bool whole = false;
    const qint64 number = text.toLongLong(&whole);
    if (whole)
        return number;
    bool decimal = false;
    const double real = text.toDouble(&decimal);
    if (decimal)
        return real;
    return QString::fromUtf8(text);
}

bool plainName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !name.contains('\0');
}

// Writes the index the input describes; the URLs of its rows.
QList<QUrl> writeIndex(const QString &directory, const QList<QByteArray> &lines)
{
    QList<QUrl> urls;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fuzz_writer"_s);
        db.setDatabaseName(directory + u"/index.sqlite"_s);
        FUZZ_CHECK(db.open());
        QSqlQuery query(db);
        query.exec(u"PRAGMA synchronous = OFF"_s);
        query.exec(u"CREATE TABLE entries (url TEXT PRIMARY KEY, file TEXT NOT NULL, size INTEGER NOT NULL, "
                   "content_type TEXT NOT NULL, last_used INTEGER NOT NULL)"_s);
        query.exec(u"CREATE INDEX entries_by_use ON entries (last_used)"_s);
        query.exec(u"PRAGMA user_version = 1"_s);
        for (const QByteArray &line : lines) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() < 5)
                continue;
            query.prepare(
                u"INSERT INTO entries (url, file, size, content_type, last_used) VALUES (?, ?, ?, ?, ?)"_s);
            for (int i = 0; i < 5; ++i)
                query.addBindValue(fieldValue(fields.at(i)));
            if (!query.exec())
                continue;
            urls.append(QUrl(QString::fromUtf8(fields.at(0))));
            if (fields.size() > 5 && plainName(fields.at(1))) {
                QFile file(directory + u"/files/"_s + QString::fromUtf8(fields.at(1)));
                if (file.open(QIODevice::WriteOnly))
                    file.write(fields.at(5));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"fuzz_writer"_s);
    return urls;
}

} // namespace

int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 14)
        return 0;
    // One folder for the whole run (in memory where the system has it), with
    // a file of the user's beside the cache.
    static const QTemporaryDir root(QDir("/dev/shm"_L1).exists()
                                        ? u"/dev/shm/fuzz-image-cache-XXXXXX"_s
                                        : QDir::tempPath() + u"/fuzz-image-cache-XXXXXX"_s);
    const QString sentinel = root.filePath(u"outside/keep"_s);
    const QString directory = root.filePath(u"cache"_s);
    QDir().mkpath(root.filePath(u"outside"_s));
    {
        QFile file(sentinel);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(sentinelText);
    }
    QDir(directory).removeRecursively();
    QDir().mkpath(directory + u"/files"_s);

    QList<QByteArray> lines =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n');
    std::optional<qint64> limit;
    if (!lines.isEmpty() && lines.first().startsWith("max ")) {
        limit = lines.first().mid(4).toLongLong();
        lines.removeFirst();
    }
    QList<QUrl> urls = writeIndex(directory, lines);
    const QUrl added(u"http://images.example/added.png"_s);
    urls.append(added);

    {
        ImageCache cache(directory);
        auto servesNothingOutside = [](const std::optional<ImageCache::Entry> &entry) {
            FUZZ_CHECK(!entry || (entry->data != sentinelText && !entry->data.startsWith("SQLite format 3")));
        };
        for (const QUrl &url : std::as_const(urls)) {
            (void)cache.contains(url);
            servesNothingOutside(cache.find(url));
        }
        cache.insert(added, "picture", "image/png");
        servesNothingOutside(cache.find(added));
        if (limit) {
            cache.setMaxBytes(*limit);
            FUZZ_CHECK(cache.totalBytes() <= std::max<qint64>(0, *limit));
        }
        for (const QUrl &url : std::as_const(urls))
            cache.remove(url);
    }
    QFile file(sentinel);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == sentinelText);
    return 0;
}

QStringList fuzzDictionary()
{
    return {u"\t"_s,
            u"\n"_s,
            u"max "_s,
            u"NULL"_s,
            u"http://images.example/a.png"_s,
            u"https://"_s,
            u"file:///"_s,
            u"../"_s,
            u"../../outside/keep"_s,
            u"../index.sqlite"_s,
            u"image/png"_s,
            u"-1"_s,
            u"9223372036854775807"_s,
            u"-9223372036854775808"_s,
            u"1.5"_s};
}
