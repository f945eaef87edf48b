#pragma once

#include "app/data/models/work_status_log.h"
#include "app/modules/shared/page_controller.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

// A step of the day's attendance: what happened, when, and whether the person
// came online (else went offline).
struct AttendanceStep
{
    Q_GADGET
    QML_VALUE_TYPE(attendanceStep)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString timeText MEMBER timeText)
    Q_PROPERTY(bool online MEMBER online)

public:
    QString title;
    QString timeText;
    bool online = false;

    friend bool operator==(const AttendanceStep &, const AttendanceStep &) = default;
};

// One person's attendance of a day: online time of the month and the day,
// the day's shifts and the online / offline steps.
class AttendanceRecordController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime selectedDate READ selectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY selectedDateChanged)
    Q_PROPERTY(qint64 onlineSecondsOfDay READ onlineSecondsOfDay NOTIFY attendanceChanged)
    Q_PROPERTY(qint64 onlineSecondsOfMonth READ onlineSecondsOfMonth NOTIFY attendanceChanged)
    // The durations in hours from a day on.
    Q_PROPERTY(QString monthText READ monthText NOTIFY attendanceChanged)
    Q_PROPERTY(QString dayText READ dayText NOTIFY attendanceChanged)
    // The day's shifts joined by ",", or "暂无班次".
    Q_PROPERTY(QString arrangesText READ arrangesText NOTIFY attendanceChanged)
    Q_PROPERTY(QList<AttendanceStep> timeline READ timelineView NOTIFY attendanceChanged)

public:
    static constexpr auto path = "/task/arrange";

    explicit AttendanceRecordController(QObject *parent = nullptr);

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] QDateTime selectedDate() const { return m_selectedDate; }
    [[nodiscard]] QString dateLabel() const;
    [[nodiscard]] qint64 onlineSecondsOfDay() const { return m_onlineSecondsOfDay; }
    [[nodiscard]] qint64 onlineSecondsOfMonth() const { return m_onlineSecondsOfMonth; }
    [[nodiscard]] QString monthText() const;
    [[nodiscard]] QString dayText() const;
    [[nodiscard]] QString arrangesText() const;
    [[nodiscard]] const QList<WorkStatusLog> &timeline() const { return m_timeline; }
    [[nodiscard]] QList<AttendanceStep> timelineView() const;

    Q_INVOKABLE void fetchData(const QDateTime &day);
    // The calendar icon: the day sheet, and the chosen day's attendance.
    Q_INVOKABLE void onSelectedDay();
    void selectDay(const QDateTime &day);

Q_SIGNALS:
    void selectedDateChanged();
    void attendanceChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    enum Load { Attendance };

    qint64 m_userId = 0;
    QDateTime m_selectedDate = QDateTime::currentDateTime();
    qint64 m_onlineSecondsOfDay = 0;
    qint64 m_onlineSecondsOfMonth = 0;
    QVariantList m_arranges;
    QList<WorkStatusLog> m_timeline;
    AnswerTickets m_tickets;
};
