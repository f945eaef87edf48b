#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Input checks.
class RegUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // An eleven-digit mobile number beginning with 13 to 19, blanks between groups allowed.
    Q_INVOKABLE static bool isPhone(const QString &text);
};
