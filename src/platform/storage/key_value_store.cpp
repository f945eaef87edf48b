/*
 * Keeps named JSON objects ("containers") in memory, one file per container, loaded on the first
 * open() and rewritten whole through QSaveFile on every change. A file that cannot be read is
 * renamed to a numbered .corrupt copy and the container starts empty. copiesAside, asidePath and
 * pruneCopies keep at most keptCopies such copies, ordered oldest first. With no directory given,
 * files live in the app data folder, and a container's file and copies are moved there from the
 * documents folder when it is first opened.
 */
#include "platform/storage/key_value_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStore, "station.store")

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// This is the old location that moveFromLegacy takes files from.
QString documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' +
           QCoreApplication::applicationName();
}

QString dataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// "<file>.corrupt" is copy 1, "<file>.<n>.corrupt" copy n; 0 for another name.
int copyNumber(const QString &name, const QString &base)
{
    if (!name.startsWith(base) || !name.endsWith(u".corrupt"_s))
        return 0;
    // The 8 is the length of ".corrupt". With base a.json, a.json.3.corrupt leaves ".3" and gives
    // 3, a.json.1.corrupt gives 0 because numbered copies start at 2, and a.jsonx.corrupt gives 0.
    const QStringView middle = QStringView(name).mid(base.size(), name.size() - base.size() - 8);
    if (middle.isEmpty())
        return 1;
    bool ok = false;
    const int n = middle.startsWith(u'.') ? middle.mid(1).toInt(&ok) : 0;
    return ok && n > 1 ? n : 0;
}

bool isValidContainer(const QString &container)
{
    // Container names become file names, so only letters, digits and underscores are allowed. This
    // is checked only where Q_ASSERT is active.
    static const QRegularExpression name(u"^[A-Za-z0-9_]+$"_s);
    return name.match(container).hasMatch();
}

} // namespace

KeyValueStore::KeyValueStore(const QString &directory, QObject *parent)
    : QObject(parent), m_directory(directory.isEmpty() ? dataDirectory() : directory),
      m_legacyDirectory(directory.isEmpty() ? documentsDirectory() : QString())
{}

QString KeyValueStore::filePath(const QString &container) const
{
    return m_directory + u'/' + container + u".json"_s;
}

KeyValueStore::OpenResult KeyValueStore::open(const QString &container)
{
    Q_ASSERT(isValidContainer(container));
    // A container already in memory is not read from disk again.
    if (m_containers.contains(container))
        return OpenResult::Loaded;

    // The move happens first, so that a file brought over from the old folder is the one loaded
    // below.
    moveFromLegacy(container);
    QFile file(filePath(container));
    if (!file.exists()) {
        // A missing file yields an empty container, and nothing is written until the first change.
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
    // Renaming keeps the bad contents for inspection, while pruneCopies limits how many such
    // copies pile up.
    if (QFile::rename(file.fileName(), aside)) {
        pruneCopies(container);
        qCWarning(lcStore).noquote() << "store" << container << "was unreadable (" << problem << "); moved to"
                                     << aside << "and starting empty";
    } else
        qCWarning(lcStore).noquote() << "store" << container << "was unreadable (" << problem
                                     << ") and could not be moved aside; starting empty";
    m_containers.insert(container, {});
    return OpenResult::Recovered;
}

QJsonValue KeyValueStore::value(const QString &container, const QString &key) const
{
    // An unopened container or a missing key both give an Undefined value.
    return m_containers.value(container).value(key);
}

bool KeyValueStore::contains(const QString &container, const QString &key) const
{
    return m_containers.value(container).contains(key);
}

bool KeyValueStore::setValue(const QString &container, const QString &key, const QJsonValue &value)
{
    Q_ASSERT(isValidContainer(container));
    // operator[] creates the container in memory if it was never opened. The new value stays in
    // memory even when the write fails.
    m_containers[container].insert(key, value);
    return write(container);
}

bool KeyValueStore::remove(const QString &container, const QString &key)
{
    auto it = m_containers.find(container);
    // Removing a key that is not there counts as success and writes nothing.
    if (it == m_containers.end() || !it->contains(key))
        return true;
    it->remove(key);
    return write(container);
}

QString KeyValueStore::keepCopyAside(const QString &container)
{
    const QString aside = asidePath(container);
    // Returns the copy's path, or an empty string when the copy fails.
    if (!QFile::copy(filePath(container), aside)) {
        qCWarning(lcStore).noquote() << "could not copy store" << container << "to" << aside;
        return {};
    }
    pruneCopies(container);
    return aside;
}

bool KeyValueStore::write(const QString &container)
{
    QString error;
    if (!prepareDirectory()) {
        error = u"cannot create "_s + m_directory;
    } else {
        QSaveFile file(filePath(container));
        // The owner-only permissions are set on the temporary file before any content goes into
        // it.
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)) {
            error = file.errorString();
        } else {
            file.write(QJsonDocument(m_containers.value(container)).toJson(QJsonDocument::Compact));
            // If commit() fails, the previous file stays as it was.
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

bool KeyValueStore::prepareDirectory()
{
    // The directory also needs the owner's execute bit so that its files can be reached.
    return QDir().mkpath(m_directory) &&
           QFile::setPermissions(m_directory, ownerOnly | QFileDevice::ExeOwner);
}

void KeyValueStore::moveFromLegacy(const QString &container)
{
    if (m_legacyDirectory.isEmpty() || QFile::exists(filePath(container)))
        return;
    const QString name = container + u".json"_s;
    const QDir legacy(m_legacyDirectory);
    // The pattern also matches the file's .corrupt copies, so they move together with it.
    const QStringList files = legacy.entryList({name, name + u"*.corrupt"_s}, QDir::Files);
    if (files.isEmpty() || !prepareDirectory())
        return;
    for (const QString &file : files) {
        const QString from = legacy.filePath(file);
        const QString to = QDir(m_directory).filePath(file);
        // Another file system: a copy, then the original goes.
        if (QFile::exists(to) ||
            !(QFile::rename(from, to) || (QFile::copy(from, to) && QFile::remove(from)))) {
            qCWarning(lcStore).noquote() << "could not move" << from << "to" << to;
            continue;
        }
        QFile::setPermissions(to, ownerOnly);
    }
    qCInfo(lcStore).noquote() << "store" << container << "moved to the app's data folder";
    pruneCopies(container);
}

QStringList KeyValueStore::copiesAside(const QString &container) const
{
    const QString base = container + u".json"_s;
    QList<std::pair<int, QString>> numbered;
    for (const QString &name : QDir(m_directory).entryList({base + u"*.corrupt"_s}, QDir::Files)) {
        if (const int n = copyNumber(name, base))
            numbered.append({n, QDir(m_directory).filePath(name)});
    }
    // Pairs sort by number, so copies 2 and 10 come out in that order and not as text would sort
    // them.
    std::sort(numbered.begin(), numbered.end());
    QStringList paths;
    for (const auto &entry : std::as_const(numbered))
        paths.append(entry.second);
    return paths;
}

void KeyValueStore::pruneCopies(const QString &container)
{
    const QStringList copies = copiesAside(container);
    for (qsizetype i = 0; i < copies.size(); ++i) {
        // Only the newest copies survive. With keptCopies of 3 and five copies, the first two (the
        // oldest) are removed.
        if (i < copies.size() - keptCopies)
            QFile::remove(copies.at(i));
        else
            QFile::setPermissions(copies.at(i), ownerOnly);
    }
}

QString KeyValueStore::asidePath(const QString &container) const
{
    // Numbered after the newest, so that the order of the copies is the order they were made in.
    const QStringList copies = copiesAside(container);
    const QString base = filePath(container);
    if (copies.isEmpty())
        return base + u".corrupt"_s;
    // With only x.json.corrupt present (copy 1), the next copy is x.json.2.corrupt.
    const int newest = copyNumber(QFileInfo(copies.constLast()).fileName(), container + u".json"_s);
    return base + u'.' + QString::number(newest + 1) + u".corrupt"_s;
}
