#pragma once

#include <QMarginsF>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The screen's safe-area insets: the notch and status bar above, the home
// indicator below. A phone reports them from its window; the desktop window
// has none, so they stay zero unless a test sets them. One instance serves
// the whole process and every engine.
class SafeArea : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal top READ top NOTIFY insetsChanged)
    Q_PROPERTY(qreal bottom READ bottom NOTIFY insetsChanged)

public:
    static SafeArea *instance();
    static SafeArea *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] qreal top() const { return m_insets.top(); }
    [[nodiscard]] qreal bottom() const { return m_insets.bottom(); }
    // Negative insets count as zero.
    void setInsets(const QMarginsF &insets);

Q_SIGNALS:
    void insetsChanged();

private:
    explicit SafeArea(QObject *parent = nullptr);

    QMarginsF m_insets;
};
