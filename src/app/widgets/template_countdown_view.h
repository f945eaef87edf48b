#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// TemplateCountdownView.qml's state: a vehicle banner's countdown worded by the
// server's templates ("距离到站${timestamp}" with the count put in place of the
// first placeholder), or the server's fixed placeholder text instead; dark grey,
// red once overdue, with a state icon chosen by iconIndex.
class TemplateCountdownState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant timestamp READ timestamp WRITE setTimestamp NOTIFY inputChanged)
    Q_PROPERTY(QVariant normalTemplate READ normalTemplate WRITE setNormalTemplate NOTIFY inputChanged)
    Q_PROPERTY(QVariant overTimeTemplate READ overTimeTemplate WRITE setOverTimeTemplate NOTIFY inputChanged)
    Q_PROPERTY(QVariant placeholder READ placeholder WRITE setPlaceholder NOTIFY inputChanged)
    Q_PROPERTY(QVariant iconIndex READ iconIndex WRITE setIconIndex NOTIFY inputChanged)
    Q_PROPERTY(qint64 nowMs READ nowMs WRITE setNowMs NOTIFY nowMsChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool overdue READ overdue NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color NOTIFY textChanged)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY inputChanged)
    Q_PROPERTY(QString iconSource READ iconSource NOTIFY inputChanged)

public:
    static constexpr QRgb normalColor = 0xFF333333;

    explicit TemplateCountdownState(QObject *parent = nullptr);

    // The asset of a state icon; empty for an index without one.
    [[nodiscard]] static QString iconFor(const QVariant &iconIndex);
    // `pattern` with its first "${timestamp}" replaced by `count`.
    [[nodiscard]] static QString fill(const QString &pattern, const QString &count);

    [[nodiscard]] QVariant timestamp() const { return m_timestamp; }
    void setTimestamp(const QVariant &value);
    [[nodiscard]] QVariant normalTemplate() const { return m_normalTemplate; }
    void setNormalTemplate(const QVariant &value);
    [[nodiscard]] QVariant overTimeTemplate() const { return m_overTimeTemplate; }
    void setOverTimeTemplate(const QVariant &value);
    [[nodiscard]] QVariant placeholder() const { return m_placeholder; }
    void setPlaceholder(const QVariant &value);
    [[nodiscard]] QVariant iconIndex() const { return m_iconIndex; }
    void setIconIndex(const QVariant &value);
    [[nodiscard]] qint64 nowMs() const { return m_nowMs; }
    void setNowMs(qint64 nowMs);

    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] bool overdue() const { return m_overdue; }
    [[nodiscard]] QColor color() const;
    [[nodiscard]] bool showsPlaceholder() const;
    [[nodiscard]] QString iconSource() const { return iconFor(m_iconIndex); }

Q_SIGNALS:
    void inputChanged();
    void nowMsChanged();
    void textChanged();

private:
    void assign(QVariant &member, const QVariant &value);
    void recompute();

    QVariant m_timestamp;
    QVariant m_normalTemplate;
    QVariant m_overTimeTemplate;
    QVariant m_placeholder;
    QVariant m_iconIndex;
    qint64 m_nowMs = 0;
    QString m_text;
    bool m_overdue = false;
};
