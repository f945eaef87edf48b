#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The load state of a list page, shown by StateContainer. Values are only
// compared for identity.
namespace LoadState {
Q_NAMESPACE
QML_ELEMENT

enum State { Loading, Success, Empty, Error };
Q_ENUM_NS(State)
} // namespace LoadState
