#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcStore)

// The local key-value store: one JSON object per container, each in its own
// file "<container>.json" of the app's documents directory. Every change is
// written at once and atomically (write aside, then rename), so the file is
// always either the previous or the new state, and writes land in call order.
class KeyValueStore : public QObject
{
    Q_OBJECT

public:
    enum class OpenResult {
        Loaded,    // the file was read
        Fresh,     // no file yet
        Recovered, // the file was unreadable: moved aside, starting empty
    };

    // An empty `directory` is the app's documents directory.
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

Q_SIGNALS:
    void writeFailed(const QString &container, const QString &error);

private:
    bool write(const QString &container);
    [[nodiscard]] QString asidePath(const QString &container) const;

    QString m_directory;
    QHash<QString, QJsonObject> m_containers;
};
