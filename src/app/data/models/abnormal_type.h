#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

// A reassignment reason, made by the app (never read from the server). The
// default one, an empty name and -1, means that no reason has been chosen.
struct AbnormalType
{
    Q_GADGET
    QML_VALUE_TYPE(abnormalType)
    Q_PROPERTY(QString name MEMBER name)
    // QML reads the code as an int: the codes are small.
    Q_PROPERTY(int value READ code)

public:
    QString name;
    qint64 value = -1; // sent as "reassignmentType"

    [[nodiscard]] int code() const { return int(value); }

    bool operator==(const AbnormalType &) const = default;
};
