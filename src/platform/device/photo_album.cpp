/*
 * Saves encoded picture bytes unchanged into the album folder, under a name built from the current
 * time and the detected format, and reports the path.
 */
#include "platform/device/photo_album.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

PhotoAlbum::PhotoAlbum(QObject *parent)
    : QObject(parent),
      m_folder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + u"/station_master"_s)
{}

bool PhotoAlbum::saveImage(const QByteArray &encoded, QString *error, QString *savedPath)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };

    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is detected from the bytes' content, not from a name, and it becomes the file's
    // suffix.
    const QByteArray format = reader.format();
    if (format.isEmpty() || !reader.canRead())
        return fail(u"not a picture"_s);

    if (!QDir().mkpath(m_folder))
        return fail(u"cannot create %1"_s.arg(m_folder));
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmmss_zzz"_s);
    QString path = u"%1/IMG_%2.%3"_s.arg(m_folder, stamp, QString::fromLatin1(format));
    // Names already taken get "_1", "_2" and so on added, such as IMG_<stamp>_1.<format>, so an
    // existing file is never replaced.
    for (int n = 1; QFile::exists(path); ++n)
        path = u"%1/IMG_%2_%3.%4"_s.arg(m_folder, stamp).arg(n).arg(QString::fromLatin1(format));

    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only renames it to the path on commit, so a failed
    // write leaves nothing at the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != encoded.size() || !file.commit())
        return fail(file.errorString());
    if (savedPath)
        *savedPath = path;
    Q_EMIT saved(path);
    return true;
}
