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
struct VehicleStateModel;

// A status chip: its text, the text's colour (also its border's) and its fill.
struct ChipStyle
{
    Q_GADGET
    QML_VALUE_TYPE(chipStyle)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor bgColor MEMBER bgColor)

public:
    QString text;
    QColor textColor;
    QColor bgColor;

    friend bool operator==(const ChipStyle &, const ChipStyle &) = default;
};

// The work-type chip: its text on a gradient from top to bottom.
struct WorkTypeStyle
{
    Q_GADGET
    QML_VALUE_TYPE(workTypeStyle)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor gradientTop MEMBER gradientTop)
    Q_PROPERTY(QColor gradientBottom MEMBER gradientBottom)

public:
    QString text;
    QColor gradientTop;
    QColor gradientBottom;

    friend bool operator==(const WorkTypeStyle &, const WorkTypeStyle &) = default;
};

// The colours of a vehicle's power state: the chip's text and border, the
// chip's fill, and the power button's fill.
struct PowerColors
{
    Q_GADGET
    QML_VALUE_TYPE(powerColors)
    Q_PROPERTY(QColor chipText MEMBER chipText)
    Q_PROPERTY(QColor chipBackground MEMBER chipBackground)
    Q_PROPERTY(QColor buttonBackground MEMBER buttonBackground)

public:
    QColor chipText;
    QColor chipBackground;
    QColor buttonBackground;

    friend bool operator==(const PowerColors &, const PowerColors &) = default;
};

// The five fields a TemplateCountdownView takes from a vehicle banner
// (UIUtil::templateCountdownOf); a field the banner lacks is undefined in QML.
struct TemplateCountdownFields
{
    Q_GADGET
    QML_VALUE_TYPE(templateCountdownFields)
    Q_PROPERTY(QVariant timestamp MEMBER timestamp)
    Q_PROPERTY(QVariant normalTemplate MEMBER normalTemplate)
    Q_PROPERTY(QVariant overTimeTemplate MEMBER overTimeTemplate)
    Q_PROPERTY(QVariant placeholder MEMBER placeholder)
    Q_PROPERTY(QVariant iconIndex MEMBER iconIndex)

public:
    QVariant timestamp;
    QVariant normalTemplate;
    QVariant overTimeTemplate;
    QVariant placeholder;
    QVariant iconIndex;

    friend bool operator==(const TemplateCountdownFields &, const TemplateCountdownFields &) = default;
};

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

    // Absent counts as full-time.
    Q_INVOKABLE static WorkTypeStyle getWorkType(const QVariant &isPartTime);

    // Indexed by the position of VehicleStatus (Shutdown, Startup, StartupInProgress,
    // ShutdownInProgress). A position outside the table gives empty texts and transparent colours.
    Q_INVOKABLE static QStringList getTextsWithOpenStatus(int status);
    Q_INVOKABLE static PowerColors getColorsWithOpenStatus(int status);
    // The power button shows a spinner while the vehicle is switching.
    Q_INVOKABLE static bool isPowerSwitching(int status);

    // The cabinet-door chip and the small lock chip.
    Q_INVOKABLE static ChipStyle getCabinetTag(bool cabinetClosed);
    Q_INVOKABLE static ChipStyle getLockTag(bool locked);

    // The countdown fields of a vehicle banner (a VehicleStateModel as QML reads it).
    [[nodiscard]] static TemplateCountdownFields templateCountdownOf(const VehicleStateModel &banner);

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
