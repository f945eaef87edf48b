/*
 * Scans the Station QML module in the resources once, on the first lookup, and maps each component
 * file's base name to its qrc URL; every later lookup only reads that map.
 */
#include "component_finder.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QHash<QString, QUrl> scanComponents()
{
    QHash<QString, QUrl> components;
    QDirIterator it(u":/qt/qml/Station"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Two files with the same base name in different folders leave only the one iterated last.
        components.insert(QFileInfo(path).completeBaseName(), QUrl(u"qrc"_s + path));
    }
    return components;
}

} // namespace

namespace ComponentFinder {

QUrl urlFor(const QString &type)
{
    static const QHash<QString, QUrl> components = scanComponents();
    return components.value(type);
}

} // namespace ComponentFinder
