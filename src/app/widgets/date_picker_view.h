#pragma once

#include "app/widgets/dialogs/dialog_handle.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One month of the calendar: its title and how many blank cells come before its first day.
struct DatePickerMonth
{
    Q_GADGET
    QML_VALUE_TYPE(datePickerMonth)
    Q_PROPERTY(int year MEMBER year)
    Q_PROPERTY(int month MEMBER month)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int leadingBlanks MEMBER leadingBlanks)
    Q_PROPERTY(int days MEMBER days)

public:
    int year = 0;
    int month = 0;
    QString title;
    int leadingBlanks = 0;
    int days = 0;

    friend bool operator==(const DatePickerMonth &, const DatePickerMonth &) = default;
};

// How a day cell draws.
struct DatePickerCell
{
    Q_GADGET
    QML_VALUE_TYPE(datePickerCell)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool endpoint MEMBER endpoint)
    Q_PROPERTY(bool roundLeft MEMBER roundLeft)
    Q_PROPERTY(bool roundRight MEMBER roundRight)
    Q_PROPERTY(bool outside MEMBER outside)
    Q_PROPERTY(bool tinted MEMBER tinted)

public:
    bool selected = false;
    bool endpoint = false;
    bool roundLeft = false;
    bool roundRight = false;
    bool outside = false;
    bool tinted = false;

    friend bool operator==(const DatePickerCell &, const DatePickerCell &) = default;
};

// The calendar sheet's state: bounds, mode and the chosen days. Bounds are
// points in time but act per calendar day; every day comparison is by date.
// Preselected days go through the same bounds test as taps.
class DatePickerState : public DialogHandle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through DialogUtil")
    Q_PROPERTY(bool isRange READ isRange CONSTANT)
    // One entry per month from min's to max's, oldest first.
    Q_PROPERTY(QList<DatePickerMonth> months READ months CONSTANT)
    Q_PROPERTY(int revision READ revision NOTIFY selectionChanged)
    // The footer's values as yyyy-MM-dd; empty while absent.
    Q_PROPERTY(QString startText READ startText NOTIFY selectionChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY selectionChanged)

public:
    using RangeCallback = std::function<void(std::optional<QDateTime> start, std::optional<QDateTime> end)>;
    using DayCallback = std::function<void(std::optional<QDateTime> day)>;

    struct Config
    {
        std::optional<QDateTime> minDay{}; // absent: now - 90 days
        std::optional<QDateTime> maxDay{}; // absent: now
        bool isRange = true;
        std::optional<QDateTime> startDay{};
        std::optional<QDateTime> endDay{}; // range mode only
        RangeCallback onRangeConfirm{};
        DayCallback onDayConfirm{};
    };

    static constexpr qint64 lookBackSeconds = 7'776'000; // 90 days
    static constexpr qint64 lookAheadSeconds = 518'400;  // 6 days

    DatePickerState(Config config, const QDateTime &now, QObject *parent = nullptr);

    [[nodiscard]] bool isRange() const { return m_config.isRange; }
    [[nodiscard]] QDateTime min() const { return m_min; }
    [[nodiscard]] QDateTime max() const { return m_max; }
    [[nodiscard]] QList<DatePickerMonth> months() const;
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] QString startText() const;
    [[nodiscard]] QString endText() const;

    [[nodiscard]] std::optional<QDateTime> rangeStart() const { return m_rangeStart; }
    [[nodiscard]] std::optional<QDateTime> rangeEnd() const { return m_rangeEnd; }
    [[nodiscard]] std::optional<QDateTime> pickedDay() const { return m_pickedDay; }

    [[nodiscard]] bool isSelectable(const QDate &day) const;
    [[nodiscard]] bool isSelected(const QDate &day) const;

    // A tap on a day cell; days outside the bounds change nothing.
    void tap(const QDate &day);
    Q_INVOKABLE void tap(int year, int month, int day) { tap(QDate(year, month, day)); }

    Q_INVOKABLE DatePickerCell cell(int year, int month, int day) const;

    // "确认查询": reports the choice, then closes the sheet.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void selectionChanged();

private:
    // Handles a tap that passed the bounds test; `value` is what the calendar keeps.
    void select(const QDateTime &value);

    Config m_config;
    QDateTime m_min;
    QDateTime m_max;
    // The calendar's own selection.
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
    // What confirm reports.
    std::optional<QDateTime> m_rangeStart;
    std::optional<QDateTime> m_rangeEnd;
    std::optional<QDateTime> m_pickedDay;
    int m_revision = 0;
    bool m_confirmed = false;
};
