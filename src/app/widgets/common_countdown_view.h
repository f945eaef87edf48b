#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The count every countdown label shows, for an end time in epoch seconds and
// the clock in epoch milliseconds: seconds under a minute, else whole minutes
// rounded down ("45秒", "1分"); overdue once the end time has passed.
struct CountdownReading
{
    qint64 remaining = 0; // end − now, in seconds; negative once overdue
    bool overdue = false;
    QString count;
};

namespace Countdown {
[[nodiscard]] CountdownReading read(qint64 endSeconds, qint64 nowMs);
// An end or start time from QML or a record; absent for undefined, null, a
// non-number and 0 (the records' "no time").
[[nodiscard]] std::optional<qint64> timeOf(const QVariant &value);
inline constexpr QRgb remainingColor = 0xFF0855F2;
inline constexpr QRgb overdueColor = 0xFFF44336;
} // namespace Countdown

// CommonCountdownView.qml's state: "剩余1分" until the end time, "超时30秒" after.
// `finish` is emitted when the count runs out: on the first clock change that
// finds no time left after one that found some (so a skipped second does not
// lose it), or on a first change that finds exactly zero. A label first shown
// already overdue never finishes, nor does one without an end time (it shows nothing).
class CommonCountdownState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant endTime READ endTime WRITE setEndTime NOTIFY inputChanged)
    Q_PROPERTY(QString prefix MEMBER m_prefix WRITE setPrefix NOTIFY inputChanged)
    Q_PROPERTY(QString overtimePrefix MEMBER m_overtimePrefix WRITE setOvertimePrefix NOTIFY inputChanged)
    Q_PROPERTY(QString suffix MEMBER m_suffix WRITE setSuffix NOTIFY inputChanged)
    Q_PROPERTY(QString overtimeSuffix MEMBER m_overtimeSuffix WRITE setOvertimeSuffix NOTIFY inputChanged)
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY inputChanged)
    Q_PROPERTY(QColor overtimeColor MEMBER m_overtimeColor WRITE setOvertimeColor NOTIFY inputChanged)
    Q_PROPERTY(qint64 nowMs READ nowMs WRITE setNowMs NOTIFY nowMsChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool overdue READ overdue NOTIFY textChanged)
    Q_PROPERTY(QColor currentColor READ currentColor NOTIFY textChanged)

public:
    explicit CommonCountdownState(QObject *parent = nullptr);

    [[nodiscard]] QVariant endTime() const { return m_endTime; }
    void setEndTime(const QVariant &endTime);
    void setPrefix(const QString &value);
    void setOvertimePrefix(const QString &value);
    void setSuffix(const QString &value);
    void setOvertimeSuffix(const QString &value);
    void setColor(const QColor &value);
    void setOvertimeColor(const QColor &value);

    // The clock, in epoch milliseconds; 0 before its first tick.
    [[nodiscard]] qint64 nowMs() const { return m_nowMs; }
    void setNowMs(qint64 nowMs);

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool overdue() const { return m_overdue; }
    [[nodiscard]] QColor currentColor() const { return m_overdue ? m_overtimeColor : m_color; }

Q_SIGNALS:
    void inputChanged();
    void nowMsChanged();
    void textChanged();
    void finish();

private:
    template<typename T> void assign(T &member, const T &value);
    void recompute();

    QVariant m_endTime;
    QString m_prefix;
    QString m_overtimePrefix;
    QString m_suffix;
    QString m_overtimeSuffix;
    QColor m_color = QColor::fromRgba(Countdown::remainingColor);
    QColor m_overtimeColor = QColor::fromRgba(Countdown::overdueColor);
    qint64 m_nowMs = 0;
    QString m_text;
    bool m_overdue = false;
    // What the last clock change found; none before the first with an end time.
    std::optional<qint64> m_lastRemaining;
};
