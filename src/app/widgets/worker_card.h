#pragma once

#include "app/data/models/rider_model.h"
#include "app/data/models/vehicle_model.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What a row or a detail page shows of one worker: a person of any role
// (RiderModel) or, on the pages that choose between them, a vehicle. Composed
// in C++ by `of`, so that the views bind typed fields and never read the
// record itself.
//
// - An absent work state reads -1 (no chip style), an absent start time 0 (no
//   elapsed time), absent counts 0, an absent name "".
// - Times are epoch seconds as doubles (Qt 6.4's qmllint knows no 64-bit
//   integer), exact for any epoch second.
// - `id` is the one field left as a variant: the pages' choices hold ids the
//   same way (idVariant), undefined for none, and compare the two.
struct WorkerCard
{
    Q_GADGET
    QML_VALUE_TYPE(workerCard)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool partTime MEMBER partTime)
    Q_PROPERTY(int workingState MEMBER workingState)
    Q_PROPERTY(double workingStateTime MEMBER workingStateTime)
    // The list rows' counts and the dispatch page's load ("total/max").
    Q_PROPERTY(int takingOrderCount MEMBER takingOrderCount)
    Q_PROPERTY(int deliveringOrderCount MEMBER deliveringOrderCount)
    Q_PROPERTY(int totalOrderCount MEMBER totalOrderCount)
    Q_PROPERTY(int maxOrderCount MEMBER maxOrderCount)
    // The transfer limit and what is left of it.
    Q_PROPERTY(int maxTransferCount MEMBER maxTransferCount)
    Q_PROPERTY(int transfersLeft MEMBER transfersLeft)
    // The communities served, joined by "+", or "暂无派送区域".
    Q_PROPERTY(QString communities MEMBER communities)

public:
    QVariant id;
    QString name;
    bool partTime = false;
    int workingState = -1;
    double workingStateTime = 0;
    int takingOrderCount = 0;
    int deliveringOrderCount = 0;
    int totalOrderCount = 0;
    int maxOrderCount = 0;
    int maxTransferCount = 0;
    int transfersLeft = 0;
    QString communities;

    [[nodiscard]] static WorkerCard of(const RiderModel &person);
    [[nodiscard]] static WorkerCard of(const VehicleModel &vehicle);

    friend bool operator==(const WorkerCard &, const WorkerCard &) = default;
};
