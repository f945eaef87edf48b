#pragma once

#include <QDirIterator>
#include <QString>
#include <QStringList>

// The files under `path`, at any depth.
inline QStringList filesUnder(const QString &path)
{
    QStringList found;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

// `path` itself and every file and folder under it.
inline QStringList everythingUnder(const QString &path)
{
    QStringList found{path};
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}
