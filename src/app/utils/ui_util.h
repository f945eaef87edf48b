#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QWindow;
class QJSEngine;

// Layout scaling from the 375-point design width, the status chips' texts and
// colour tables, and the numbered map-marker images. Everything is static; QML
// reaches it through the singleton. Chip views in app/widgets/ draw what the
// tables here say.
class UIUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal screenWidth READ screenWidth CONSTANT)

public:
    static constexpr qreal designWidth = 375.0;

    explicit UIUtil(QObject *parent = nullptr);
    static UIUtil *create(QQmlEngine *, QJSEngine *);

    // The portrait width of the app's window (on a phone it fills the screen;
    // on a desktop it is the phone-sized window on a wider monitor). Without a
    // window yet, the primary screen's, read at first use. Either way a use in
    // landscape reads the short side.
    [[nodiscard]] static qreal screenWidth();
    // The window the app draws in; it goes when destroyed.
    static void setAppWindow(QWindow *window);
    [[nodiscard]] static qreal portraitWidthOf(const QSizeF &screenSize)
    {
        return qMin(screenSize.width(), screenSize.height());
    }

    // The scaling rules for a given screen width; the invokables use screenWidth().
    [[nodiscard]] static qreal realSizeFor(qreal size, qreal screenWidth);
    [[nodiscard]] static qreal scaleWithMaxSizeFor(qreal size, qreal screenWidth);
    // Enlarges up to 1.2 times on wide screens, shrinks on narrow ones.
    Q_INVOKABLE static qreal getRealSize(qreal size);
    // Only ever shrinks.
    Q_INVOKABLE static qreal getScaleWithMaxSize(qreal size);

    // A whole number (a work-state code, a time) from QML or a record: absent for
    // undefined, null, a fraction or a non-number.
    [[nodiscard]] static std::optional<qint64> integerOf(const QVariant &value);
    Q_INVOKABLE static QString workStateLabel(const QVariant &state);
    Q_INVOKABLE static QColor getDisplayTextColor(const QVariant &state);
    Q_INVOKABLE static QColor getDisplayBgColor(const QVariant &state);
    // Whether the work-state chip shows the elapsed time since workingStateTime.
    Q_INVOKABLE static bool showsElapsedTime(const QVariant &workingStateTime);

    // {text, gradientTop, gradientBottom}; absent counts as full-time.
    Q_INVOKABLE static QVariantMap getWorkType(const QVariant &isPartTime);

    // Indexed by the position of VehicleStatus (Shutdown, Startup, StartupInProgress,
    // ShutdownInProgress). A position outside the table gives empty texts and transparent colours.
    Q_INVOKABLE static QStringList getTextsWithOpenStatus(int status);
    // Chip text and border, chip background, power-button background.
    Q_INVOKABLE static QVariantList getColorsWithOpenStatus(int status);
    // The power button shows a spinner while the vehicle is switching.
    Q_INVOKABLE static bool isPowerSwitching(int status);

    // {text, textColor, bgColor} of the cabinet-door chip and the small lock chip.
    Q_INVOKABLE static QVariantMap getCabinetTag(bool cabinetClosed);
    Q_INVOKABLE static QVariantMap getLockTag(bool locked);

    // The five fields a TemplateCountdownView takes from a vehicle banner (a
    // VehicleStateModel as QML reads it); absent fields stay absent.
    Q_INVOKABLE static QVariantMap getTemplateCountdownView(const QVariant &vehicleState);

    // "assets/x/y.svg" as a resource path (":/...") and as a URL for QML images.
    // Absolute paths, ":/..." and "qrc:" pass through.
    [[nodiscard]] static QString assetPath(const QString &path);
    Q_INVOKABLE static QUrl assetUrl(const QString &path);

    // The asset decoded to an image of height size × pixelRatio (truncated), aspect kept.
    [[nodiscard]] static QImage getImage(const QString &path, int size, qreal pixelRatio);
    // The numbered marker as an image of (size × pixelRatio)² pixels.
    [[nodiscard]] static QImage generateImage(const QString &iconPath, const QColor &textColor, int number,
                                              int size, qreal pixelRatio);
    // Where generateImage draws the number's text box.
    [[nodiscard]] static QPointF markerTextOrigin(int number, int size, qreal pixelRatio);
    // The marker as PNG bytes at the primary screen's pixel ratio, for a map marker's icon.
    Q_INVOKABLE static QByteArray generate(const QString &iconPath, const QColor &textColor, int number,
                                           int size = 30);
    [[nodiscard]] static QByteArray generatePng(const QString &iconPath, const QColor &textColor, int number,
                                                int size, qreal pixelRatio);
    [[nodiscard]] static qreal devicePixelRatio();
};
