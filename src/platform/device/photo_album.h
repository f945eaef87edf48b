#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The phone's photo album. On this machine it is a folder under the user's
// pictures location; a saved file keeps the bytes it was given.
class PhotoAlbum : public QObject
{
    Q_OBJECT

public:
    explicit PhotoAlbum(QObject *parent = nullptr);

    // The folder pictures go to (created on the first save).
    [[nodiscard]] QString folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }

    // Saves an encoded picture; false with `error` set when the bytes are no
    // picture or the file cannot be written. Returns the saved file's path in `savedPath`.
    bool saveImage(const QByteArray &encoded, QString *error = nullptr, QString *savedPath = nullptr);

Q_SIGNALS:
    void saved(const QString &path);

private:
    QString m_folder;
};
