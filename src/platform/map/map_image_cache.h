#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

// Decoded marker icons and line textures, found again by their path or by the
// encoded bytes themselves, so that a page rebuilding its list of markers
// decodes each picture once. Pictures no list used lately are let go.
class MapImageCache
{
public:
    // A path as markers give it: a file, ":/…", "qrc:/…" or a file URL.
    // A null image when it cannot be read.
    [[nodiscard]] QImage fromPath(const QString &path);
    [[nodiscard]] QImage fromBytes(const QByteArray &bytes);

    // Call around a rebuild of everything drawn: what the rebuild did not ask
    // for goes once the cache holds more than `keep` pictures.
    void beginPass() { ++m_pass; }
    void endPass(qsizetype keep = 256);

    [[nodiscard]] qsizetype size() const { return m_files.size() + m_bytes.size(); }
    [[nodiscard]] static QString resolvedPath(const QString &path);

private:
    struct Entry
    {
        QImage image;
        quint64 pass = 0;
    };
    QHash<QString, Entry> m_files;
    QHash<QByteArray, Entry> m_bytes;
    quint64 m_pass = 0;
};
