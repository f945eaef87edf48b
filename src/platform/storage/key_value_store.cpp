#include "platform/storage/key_value_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStore, "station.store")

namespace {

QString documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' +
           QCoreApplication::applicationName();
}

bool isValidContainer(const QString &container)
{
    static const QRegularExpression name(u"^[A-Za-z0-9_]+$"_s);
    return name.match(container).hasMatch();
}

} // namespace

KeyValueStore::KeyValueStore(const QString &directory, QObject *parent)
    : QObject(parent), m_directory(directory.isEmpty() ? documentsDirectory() : directory)
{}

QString KeyValueStore::filePath(const QString &container) const
{
    return m_directory + u'/' + container + u".json"_s;
}

KeyValueStore::OpenResult KeyValueStore::open(const QString &container)
{
    Q_ASSERT(isValidContainer(container));
    if (m_containers.contains(container))
        return OpenResult::Loaded;

    QFile file(filePath(container));
    if (!file.exists()) {
        m_containers.insert(container, {});
        return OpenResult::Fresh;
    }

    QString problem;
    QJsonObject object;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        if (error.error != QJsonParseError::NoError)
            problem = error.errorString();
        else if (!doc.isObject())
            problem = u"not a JSON object"_s;
        else
            object = doc.object();
    }
    if (problem.isEmpty()) {
        m_containers.insert(container, object);
        return OpenResult::Loaded;
    }

    // Never let a damaged file stop the app, and never throw it away either.
    const QString aside = asidePath(container);
    if (QFile::rename(file.fileName(), aside))
        qCWarning(lcStore).noquote() << "store" << container << "was unreadable (" << problem << "); moved to"
                                     << aside << "and starting empty";
    else
        qCWarning(lcStore).noquote() << "store" << container << "was unreadable (" << problem
                                     << ") and could not be moved aside; starting empty";
    m_containers.insert(container, {});
    return OpenResult::Recovered;
}

QJsonValue KeyValueStore::value(const QString &container, const QString &key) const
{
    return m_containers.value(container).value(key);
}

bool KeyValueStore::contains(const QString &container, const QString &key) const
{
    return m_containers.value(container).contains(key);
}

bool KeyValueStore::setValue(const QString &container, const QString &key, const QJsonValue &value)
{
    Q_ASSERT(isValidContainer(container));
    m_containers[container].insert(key, value);
    return write(container);
}

bool KeyValueStore::remove(const QString &container, const QString &key)
{
    auto it = m_containers.find(container);
    if (it == m_containers.end() || !it->contains(key))
        return true;
    it->remove(key);
    return write(container);
}

QString KeyValueStore::keepCopyAside(const QString &container)
{
    const QString aside = asidePath(container);
    if (!QFile::copy(filePath(container), aside)) {
        qCWarning(lcStore).noquote() << "could not copy store" << container << "to" << aside;
        return {};
    }
    return aside;
}

bool KeyValueStore::write(const QString &container)
{
    QString error;
    if (!QDir().mkpath(m_directory)) {
        error = u"cannot create "_s + m_directory;
    } else {
        QSaveFile file(filePath(container));
        if (!file.open(QIODevice::WriteOnly)) {
            error = file.errorString();
        } else {
            file.write(QJsonDocument(m_containers.value(container)).toJson(QJsonDocument::Compact));
            if (!file.commit())
                error = file.errorString();
        }
    }
    if (error.isEmpty())
        return true;
    qCWarning(lcStore).noquote() << "writing store" << container << "failed:" << error;
    Q_EMIT writeFailed(container, error);
    return false;
}

QString KeyValueStore::asidePath(const QString &container) const
{
    const QString base = filePath(container);
    QString candidate = base + u".corrupt"_s;
    for (int n = 2; QFile::exists(candidate); ++n)
        candidate = base + u'.' + QString::number(n) + u".corrupt"_s;
    return candidate;
}
