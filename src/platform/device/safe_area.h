#pragma once

#include <QMarginsF>
#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;
class QWindow;
class Orientation;

// The screen's safe-area insets: what the notch and the status bar cover
// above, the home indicator below, and the notch at a side in landscape. A
// phone reports them from its window; a desktop window has none unless
// STATION_SAFE_AREA names a phone's, so that the app can be seen as on a
// notched phone. One instance serves the whole process and every engine.
class SafeArea : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal top READ top NOTIFY insetsChanged)
    Q_PROPERTY(qreal right READ right NOTIFY insetsChanged)
    Q_PROPERTY(qreal bottom READ bottom NOTIFY insetsChanged)
    Q_PROPERTY(qreal left READ left NOTIFY insetsChanged)
    // The insets are a desktop's stand-in for a phone's: the shell draws them
    // as grey bands, so that what would sit under the notch shows.
    Q_PROPERTY(bool simulated READ isSimulated NOTIFY simulatedChanged)

public:
    static SafeArea *instance();
    static SafeArea *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] qreal top() const { return m_insets.top(); }
    [[nodiscard]] qreal right() const { return m_insets.right(); }
    [[nodiscard]] qreal bottom() const { return m_insets.bottom(); }
    [[nodiscard]] qreal left() const { return m_insets.left(); }
    [[nodiscard]] QMarginsF insets() const { return m_insets; }
    [[nodiscard]] bool isSimulated() const { return m_simulated; }
    // Negative insets count as zero.
    void setInsets(const QMarginsF &insets);

    // "top,right,bottom,left" in logical pixels, as STATION_SAFE_AREA gives
    // them; nothing for an empty or malformed text.
    static std::optional<QMarginsF> parse(QStringView text);
    // The insets of an upright phone once it is turned to landscape-right:
    // the notch's depth on both sides (the system keeps the content centred),
    // no status bar, and the home indicator's strip, which is shorter lying
    // down (21 points at most).
    static QMarginsF turned(const QMarginsF &upright);
    // The desktop: a phone's upright insets, turned while `orientation` is
    // landscape, until simulate() is called again or `orientation` goes.
    void simulate(const QMarginsF &upright, const Orientation *orientation);
    // What STATION_SAFE_AREA names, simulated; false (and nothing changed) when it names nothing.
    bool simulateFromEnvironment(const Orientation *orientation);
    // A phone: the platform window's safe-area margins, read again whenever
    // its geometry or its screen's orientation changes.
    void followWindow(QWindow *window);

Q_SIGNALS:
    void insetsChanged();
    void simulatedChanged();

private:
    explicit SafeArea(QObject *parent = nullptr);
    ~SafeArea() override;

    QMarginsF m_insets;
    bool m_simulated = false;
    // The connections of the source that feeds the insets now.
    std::unique_ptr<QObject> m_feed;
};
