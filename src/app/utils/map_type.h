#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The navigation apps a user can pick for riding navigation.
namespace MapTypeNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(MapType)

enum class MapType { Amap, Baidu };
Q_ENUM_NS(MapType)
} // namespace MapTypeNs

using MapType = MapTypeNs::MapType;
