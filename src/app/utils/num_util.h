#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Count, duration and phone-number texts.
class NumDisplayUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // 999, 1.23k, 1.23w.
    Q_INVOKABLE static QString getDisplay(qint64 count);
    // Two decimals, cut off rather than rounded: 1.239 gives "1.23", 1.5 gives "1.50".
    Q_INVOKABLE static QString formatNum(double value);
    // " 1分5秒", " 1时30分", " 1.5天" (with useHours: " 36时"); always a leading blank.
    Q_INVOKABLE static QString durationSecondDisPlay(qint64 seconds, bool useHours = false);
    // The text without the blanks between groups of a typed number.
    Q_INVOKABLE static QString getPhoneNum(const QString &text);
};
