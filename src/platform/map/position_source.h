#pragma once

#include "platform/map/map_types.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Where the phone is, for the map's own-location layer. The phone's location
// service implements it; a desktop has none, and tests feed their own.
// Between start() and stop() a source reports every new position.
class PositionSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the composition root")

public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

Q_SIGNALS:
    void positionUpdated(const MapLocation &location);
};
