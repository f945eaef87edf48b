/*
 * Decodes each marker picture once, converts it to premultiplied ARGB and keeps it keyed by its
 * path or by its encoded bytes. Every lookup stamps its entry with the current pass number.
 * endPass drops entries without that stamp, so callers bracket a rebuild with beginPass and
 * endPass.
 */
#include "map_image_cache.h"

#include "platform/map/map_controller.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Premultiplied ARGB is what the raster painter blends without converting.
QImage prepared(QImage image)
{
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

QString MapImageCache::resolvedPath(const QString &path)
{
    // "qrc:/x" becomes the resource path ":/x" that QImage reads.
    if (path.startsWith(u"qrc:/"_s))
        return path.mid(3);
    if (path.startsWith(u"file:"_s))
        return QUrl(path).toLocalFile();
    return path;
}

QImage MapImageCache::fromPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    auto it = m_files.find(path);
    if (it == m_files.end()) {
        QImage image(resolvedPath(path));
        if (image.isNull())
            qCWarning(lcMap) << "cannot read the map picture" << path;
        // A failed read is stored too, as a null image, so it warns once and is not retried until
        // it is evicted.
        it = m_files.insert(path, Entry{prepared(std::move(image)), 0});
    }
    it->pass = m_pass;
    return it->image;
}

QImage MapImageCache::fromBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    auto it = m_bytes.find(bytes);
    if (it == m_bytes.end()) {
        QImage image = QImage::fromData(bytes);
        if (image.isNull())
            qCWarning(lcMap) << "cannot decode a map picture of" << bytes.size() << "bytes";
        it = m_bytes.insert(bytes, Entry{prepared(std::move(image)), 0});
    }
    it->pass = m_pass;
    return it->image;
}

void MapImageCache::endPass(qsizetype keep)
{
    // Eviction starts only past `keep`, and then every stale entry goes: 300 entries with 200 used
    // this pass leave 200.
    if (size() <= keep)
        return;
    const auto stale = [this](const auto &it) { return it->pass != m_pass; };
    for (auto it = m_files.begin(); it != m_files.end();)
        it = stale(it) ? m_files.erase(it) : std::next(it);
    for (auto it = m_bytes.begin(); it != m_bytes.end();)
        it = stale(it) ? m_bytes.erase(it) : std::next(it);
}
