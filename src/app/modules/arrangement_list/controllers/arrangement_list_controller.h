#pragma once

#include "app/data/models/arrange_item.h"
#include "app/modules/shared/page_controller.h"

#include <QDateTime>
#include <QList>
#include <QString>

// A person of a shift as the day's list shows them.
struct ArrangedPersonRow
{
    Q_GADGET
    QML_VALUE_TYPE(arrangedPersonRow)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool partTime MEMBER partTime)
    Q_PROPERTY(QString onlineText MEMBER onlineText)

public:
    QString name;
    bool partTime = false;
    QString onlineText;

    friend bool operator==(const ArrangedPersonRow &, const ArrangedPersonRow &) = default;
};

// A shift of the day's list: its header's time text and its people.
struct ArrangedShiftRow
{
    Q_GADGET
    QML_VALUE_TYPE(arrangedShiftRow)
    Q_PROPERTY(QString timeText MEMBER timeText)
    Q_PROPERTY(QList<ArrangedPersonRow> people MEMBER people)

public:
    QString timeText;
    QList<ArrangedPersonRow> people;

    friend bool operator==(const ArrangedShiftRow &, const ArrangedShiftRow &) = default;
};

// "排班考勤": the shifts of one day with their people and each one's online
// time; a person opens their attendance of that day.
class ArrangementListController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime selectedDate READ selectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(QString dateLabel READ dateLabel NOTIFY selectedDateChanged)
    Q_PROPERTY(QList<ArrangedShiftRow> arranges READ arrangesView NOTIFY arrangesChanged)

public:
    static constexpr auto path = "/shop/arrange";

    explicit ArrangementListController(QObject *parent = nullptr);

    [[nodiscard]] QDateTime selectedDate() const { return m_selectedDate; }
    [[nodiscard]] QString dateLabel() const { return dateLabelOf(m_selectedDate); }
    [[nodiscard]] const QList<ArrangeItem> &arranges() const { return m_arranges; }
    [[nodiscard]] QList<ArrangedShiftRow> arrangesView() const;

    // The day as the server reads it and the pages show it: yyyy-MM-dd.
    [[nodiscard]] static QString dayText(const QDateTime &day);
    // "今日" for today, else the day's yyyy-MM-dd.
    [[nodiscard]] static QString dateLabelOf(const QDateTime &day);
    // The right side of a shift's header: its time range, or why it has none.
    [[nodiscard]] static QString shiftTimeText(const ArrangeItem &shift);
    // "在线 " and the online time; "休息" for nobody online outside a shift.
    [[nodiscard]] static QString onlineText(const ArrangeItem &shift, const ArrangedUser &user);

    Q_INVOKABLE void fetchData();
    // The calendar icon: the day sheet, and the chosen day's shifts.
    Q_INVOKABLE void onSelectedDay();
    void selectDay(const QDateTime &day);
    // Opens the attendance of person `user` of shift `shift` on the day shown.
    Q_INVOKABLE void openAttendance(int shift, int user);

Q_SIGNALS:
    void selectedDateChanged();
    void arrangesChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    enum Load { Shifts };

    QDateTime m_selectedDate = QDateTime::currentDateTime();
    QList<ArrangeItem> m_arranges;
    AnswerTickets m_tickets;
};
