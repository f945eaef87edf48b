#pragma once

#include <QString>
#include <QtGlobal>

// A reassignment reason, made by the app (never read from the server). The
// default one, an empty name and -1, means that no reason has been chosen.
struct AbnormalType
{
    QString name;
    qint64 value = -1; // sent as "reassignmentType"

    bool operator==(const AbnormalType &) const = default;
};
