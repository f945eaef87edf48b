#pragma once

#include "dialog_handle.h"

#include "app/data/models/vehicle_model.h"

// The sheet shown while a vehicle switches power. It has no timer: the page
// that opened it closes it by its entry id once the power state settles.
class PowerWaitingState : public DialogHandle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through DialogUtil")
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    // `before` is the state the vehicle had when the user asked.
    explicit PowerWaitingState(VehicleStatus before, QObject *parent = nullptr);

    [[nodiscard]] static QString textFor(VehicleStatus before);
    [[nodiscard]] QString text() const { return m_text; }

private:
    QString m_text;
};
