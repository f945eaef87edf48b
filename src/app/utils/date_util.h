#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Date and time texts. Formats use the tokens yyyy/yy, M/MM, d/dd, H/HH,
// m/mm, s/ss and S/SSS ("yyyy-MM-dd HH:mm:ss", "HH:mm", "yyyyMMdd").
class DateUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The local time of the instant, written by formatDate.
    Q_INVOKABLE static QString formatDateMs(qint64 epochMs, const QString &format);
    // A server's time in epoch seconds, local: "2024-05-03 14:07:09".
    [[nodiscard]] static QString formatSeconds(qint64 epochSeconds);
    // The local date-time of the instant.
    Q_INVOKABLE static QDateTime getDateTimeByMs(qint64 epochMs);
    Q_INVOKABLE static QString formatDate(const QDateTime &dateTime, const QString &format);
    // Month and day, two digits each: "05-03".
    Q_INVOKABLE static QString getStringMMdd(const QDateTime &dateTime);
};
