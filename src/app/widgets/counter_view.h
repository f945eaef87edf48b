#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// CounterView.qml's state: the time since startTime (epoch seconds) as a
// duration text (" 1分5秒"). A start ahead of the device clock reads as 0, not
// as a clock running backwards; without a start time the text is empty.
class CounterState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant startTime READ startTime WRITE setStartTime NOTIFY startTimeChanged)
    Q_PROPERTY(qint64 nowMs READ nowMs WRITE setNowMs NOTIFY nowMsChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    explicit CounterState(QObject *parent = nullptr);

    [[nodiscard]] static QString elapsedText(qint64 startSeconds, qint64 nowMs);

    [[nodiscard]] QVariant startTime() const { return m_startTime; }
    void setStartTime(const QVariant &startTime);
    [[nodiscard]] qint64 nowMs() const { return m_nowMs; }
    void setNowMs(qint64 nowMs);
    [[nodiscard]] QString text() const { return m_text; }

Q_SIGNALS:
    void startTimeChanged();
    void nowMsChanged();
    void textChanged();

private:
    void recompute();

    QVariant m_startTime;
    qint64 m_nowMs = 0;
    QString m_text;
};
