#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

// The local key-value store: one JSON object per container, each in its own
// file "<container>.json" of the app's data folder, owner-only as the folder
// is. Every change is written at once and atomically (write aside, then
// rename), so the file is always either the previous or the new state, and
// writes land in call order.
//
// An unreadable file is moved aside as "<file>.corrupt" ("<file>.2.corrupt"
// and so on), owner-only; the newest `keptCopies` of a container are kept.
//
// Earlier versions kept the files in the documents folder: a container with
// no file in the data folder is moved over from there when it is opened.
class KeyValueStore : public QObject
{
    Q_OBJECT

public:
    enum class OpenResult {
        Loaded,    // the file was read
        Fresh,     // no file yet
        Recovered, // the file was unreadable: moved aside, starting empty
    };

    static constexpr int keptCopies = 3;

    // An empty `directory` is the app's data folder (with the documents
    // folder as the place an earlier version used).
    explicit KeyValueStore(const QString &directory = {}, QObject *parent = nullptr);

    [[nodiscard]] QString directory() const { return m_directory; }
    [[nodiscard]] QString filePath(const QString &container) const;

    // Loads the container's file; opening an open container keeps what is in memory.
    OpenResult open(const QString &container);
    [[nodiscard]] bool isOpen(const QString &container) const { return m_containers.contains(container); }

    [[nodiscard]] QJsonValue value(const QString &container, const QString &key) const;
    [[nodiscard]] bool contains(const QString &container, const QString &key) const;
    // Both return false when the file could not be written; memory keeps the change.
    bool setValue(const QString &container, const QString &key, const QJsonValue &value);
    bool remove(const QString &container, const QString &key);

    // Copies the container's file aside as "<file>.corrupt" (or a numbered
    // variant) for someone to look at; returns the copy's path, empty on failure.
    QString keepCopyAside(const QString &container);
    // Where an earlier version kept the files: read once, when a container
    // has no file here yet. Empty for none.
    void setLegacyDirectory(const QString &directory) { m_legacyDirectory = directory; }

Q_SIGNALS:
    void writeFailed(const QString &container, const QString &error);

private:
    bool write(const QString &container);
    // Creates the folder owner-only; false when it cannot be had.
    bool prepareDirectory();
    // Brings the container's files over from the earlier version's folder.
    void moveFromLegacy(const QString &container);
    // The copies aside of the container, oldest first.
    [[nodiscard]] QStringList copiesAside(const QString &container) const;
    [[nodiscard]] QString asidePath(const QString &container) const;
    // Owner-only, and only the newest `keptCopies`.
    void pruneCopies(const QString &container);

    QString m_directory;
    QString m_legacyDirectory;
    QHash<QString, QJsonObject> m_containers;
};
