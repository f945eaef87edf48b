/*
 * Scales layout sizes from the app window's or primary screen's portrait width against the
 * 375-point design width, maps work-state codes and VehicleStatus positions to chip texts and
 * colours through two constant tables, and renders numbered map markers. Table lookups go through
 * styleOf and powerStyleOf, which return null for anything out of range, so each public getter
 * supplies its own fallback. A marker is built as generate → generatePng → generateImage →
 * getImage (which resolves the path with assetPath), then MarkerImages::numbered and
 * MarkerImages::png. The only mutable shared state is appWindow; screenWidth prefers it and
 * otherwise uses a screen width cached on first use.
 */
#include "app/utils/ui_util.h"

#include "app/data/models/vehicle_state_model.h"
#include "app/utils/marker_images.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSvgRenderer>
#include <QWindow>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcUi, "station.ui")

namespace {

// One row of the work-state table: the chip's label, then its text and fill colours as ARGB.
struct WorkStateStyle
{
    const char16_t *label;
    QRgb text;
    QRgb background;
};

// Indexed by work-state code 0..6.
constexpr std::array<WorkStateStyle, 7> workStates{{
    {u"休息中", 0xFF98989A, 0xFFECEEF0},
    {u"工作中", 0xFF00B260, 0xFFE9F9E7},
    {u"排队中", 0xFFFF2400, 0xFFFFEDE7},
    {u"等待中", 0xFFDE4825, 0xFFFEE8E4},
    {u"配送中", 0xFF0855F2, 0xFFE4F2FA},
    {u"返程中", 0xFFFB7600, 0xFFFBF0E7},
    {u"派单中", 0xFF00A2FF, 0xFFE9F9E7},
}};
// Used only when styleOf finds no row; workStateLabel returns an empty string in that case
// instead.
constexpr QRgb unknownStateText = 0xFF767777;
constexpr QRgb unknownStateBackground = 0xFFE9F9E7;

// One row of the power table: the state chip's text, the button's text, then the chip text, chip
// fill and button fill colours.
struct PowerStyle
{
    const char16_t *stateText;
    const char16_t *buttonText;
    QRgb chipText;
    QRgb chipBackground;
    QRgb buttonBackground;
};

// Indexed by the position of VehicleStatus.
constexpr std::array<PowerStyle, 4> powerStates{{
    {u"已关机", u"开机", 0xFFF13603, 0xFFFEE8E4, 0xFF0057FB},
    {u"已开机", u"关机", 0xFF0057FB, 0xFFE0ECFF, 0xFFF13603},
    {u"开机中", u"开机中", 0xFF0057FB, 0xFFE0ECFF, 0xFF0057FB},
    {u"关机中", u"关机中", 0xFFF13603, 0xFFFEE8E4, 0xFFF13603},
}};

// Returns the row for a whole-number code from 0 to 6, otherwise null. A QML 4.0 gives row 4; 4.5,
// the string "4", or undefined give null, because integerOf rejects them.
const WorkStateStyle *styleOf(const QVariant &state)
{
    const std::optional<qint64> code = UIUtil::integerOf(state);
    if (!code || *code < 0 || *code >= qint64(workStates.size()))
        return nullptr;
    return &workStates[size_t(*code)];
}

// Applies the same bounds check to a plain int, so -1 and 4 both give null.
const PowerStyle *powerStyleOf(int status)
{
    if (status < 0 || status >= int(powerStates.size()))
        return nullptr;
    return &powerStates[size_t(status)];
}

ChipStyle chip(const QString &text, QRgb textColor, QRgb bgColor)
{
    return {text, QColor::fromRgba(textColor), QColor::fromRgba(bgColor)};
}

} // namespace

UIUtil::UIUtil(QObject *parent) : QObject(parent) {}

// The QML singleton factory. Every member is static, so the instance holds no state and the engine
// arguments are not needed.
UIUtil *UIUtil::create(QQmlEngine *, QJSEngine *)
{
    return new UIUtil;
}

namespace {
// A QPointer clears itself when the window is destroyed, so screenWidth then falls back to the
// screen.
QPointer<QWindow> appWindow;
} // namespace

void UIUtil::setAppWindow(QWindow *window)
{
    appWindow = window;
}

// The window is read on every call, so a resize or rotation is followed. A window whose width or
// height is still zero is skipped.
qreal UIUtil::screenWidth()
{
    if (appWindow && appWindow->width() > 0 && appWindow->height() > 0)
        return portraitWidthOf(appWindow->size());
    // The static lambda runs once. The screen fallback is never refreshed, even if the screen
    // changes later.
    static const qreal width = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen) {
            qCWarning(lcUi) << "no screen; scaling from the design width";
            // Returning designWidth makes every ratio 1, so sizes pass through unchanged.
            return designWidth;
        }
        return portraitWidthOf(screen->size());
    }();
    return width;
}

// For example, with a width of 414 the ratio is about 1.104, so 20 becomes 22.08. With 600 the
// ratio is 1.6, which is capped, so 20 becomes 24. With 320, 20 becomes about 17.07.
qreal UIUtil::realSizeFor(qreal size, qreal screenWidth)
{
    const qreal ratio = screenWidth / designWidth;
    return ratio > 1.2 ? size * 1.2 : size * ratio;
}

// With a width of 414, 20 stays 20. With 320, 20 becomes about 17.07. The result never exceeds
// size.
qreal UIUtil::scaleWithMaxSizeFor(qreal size, qreal screenWidth)
{
    const qreal ratio = screenWidth / designWidth;
    return ratio > 1.0 ? size : size * ratio;
}

qreal UIUtil::getRealSize(qreal size)
{
    return realSizeFor(size, screenWidth());
}

qreal UIUtil::getScaleWithMaxSize(qreal size)
{
    return scaleWithMaxSizeFor(size, screenWidth());
}

// Only the listed integer types and doubles are accepted. Bool, strings, an invalid (undefined)
// value and null all fall to the default branch. For doubles, 3.0 gives 3, while 3.5, NaN and
// infinity give nothing.
std::optional<qint64> UIUtil::integerOf(const QVariant &state)
{
    switch (state.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return state.toLongLong();
    case QMetaType::Double: {
        // QML numbers arrive as doubles; only whole ones are codes.
        const double value = state.toDouble();
        if (std::isfinite(value) && value == std::trunc(value))
            return qint64(value);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString UIUtil::workStateLabel(const QVariant &state)
{
    const WorkStateStyle *style = styleOf(state);
    return style ? QString::fromUtf16(style->label) : QString();
}

QColor UIUtil::getDisplayTextColor(const QVariant &state)
{
    const WorkStateStyle *style = styleOf(state);
    return QColor::fromRgba(style ? style->text : unknownStateText);
}

QColor UIUtil::getDisplayBgColor(const QVariant &state)
{
    const WorkStateStyle *style = styleOf(state);
    return QColor::fromRgba(style ? style->background : unknownStateBackground);
}

// A time of 0 means "no time", so the chip hides it, just as it does for undefined, null or a
// fraction.
bool UIUtil::showsElapsedTime(const QVariant &workingStateTime)
{
    const std::optional<qint64> time = integerOf(workingStateTime);
    return time && *time != 0;
}

WorkTypeStyle UIUtil::getWorkType(const QVariant &isPartTime)
{
    // Only a real bool true counts as part-time; the number 1 or the string "true" give full-time.
    const bool partTime = isPartTime.typeId() == QMetaType::Bool && isPartTime.toBool();
    if (partTime)
        return {u"兼职"_s, QColor::fromRgba(0xFFF3B33E), QColor::fromRgba(0xFFEE7F31)};
    return {u"全职"_s, QColor::fromRgba(0xFF56BCF9), QColor::fromRgba(0xFF0855F2)};
}

// Returns the state text first, then the button text. An out-of-range status still yields two
// elements, so indexing in QML keeps working.
QStringList UIUtil::getTextsWithOpenStatus(int status)
{
    const PowerStyle *style = powerStyleOf(status);
    if (!style)
        return {QString(), QString()};
    return {QString::fromUtf16(style->stateText), QString::fromUtf16(style->buttonText)};
}

PowerColors UIUtil::getColorsWithOpenStatus(int status)
{
    const PowerStyle *style = powerStyleOf(status);
    if (!style)
        return {QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent)};
    return {QColor::fromRgba(style->chipText), QColor::fromRgba(style->chipBackground),
            QColor::fromRgba(style->buttonBackground)};
}

// Positions 2 and 3 are the two in-progress rows of powerStates.
bool UIUtil::isPowerSwitching(int status)
{
    return status == 2 || status == 3;
}

ChipStyle UIUtil::getCabinetTag(bool cabinetClosed)
{
    return cabinetClosed ? chip(u"关闭"_s, 0xFF02B555, 0xFFE9F8E7) : chip(u"打开"_s, 0xFFF13603, 0xFFFEE8E4);
}

ChipStyle UIUtil::getLockTag(bool locked)
{
    return locked ? chip(u"关"_s, 0xFF01B556, 0xFFECF8E8) : chip(u"开"_s, 0xFFF13604, 0xFFFAE9E5);
}

// Each banner field is tested and then dereferenced, so an empty one becomes an invalid QVariant
// rather than a default value.
TemplateCountdownFields UIUtil::templateCountdownOf(const VehicleStateModel &banner)
{
    // An invalid QVariant is undefined in QML.
    const auto variant = [](const auto &field) { return field ? QVariant::fromValue(*field) : QVariant(); };
    return {variant(banner.timestamp), variant(banner.normalTemplate), variant(banner.overTimeTemplate),
            variant(banner.placeholder), variant(banner.iconIndex)};
}

// "qrc:/a.png" becomes ":/a.png" (the first three characters are dropped). "assets/x.svg" is
// prefixed with the app's resource root. Everything else is returned unchanged.
QString UIUtil::assetPath(const QString &path)
{
    if (path.startsWith(u"qrc:/"_s))
        return path.mid(3);
    if (path.startsWith(u"assets/"_s))
        return u":/qt/qml/Station/app/"_s + path;
    return path;
}

// A resource path is recognised by its leading ':' and becomes a "qrc:" URL; any other path
// becomes a file URL.
QUrl UIUtil::assetUrl(const QString &path)
{
    const QString resolved = assetPath(path);
    if (resolved.startsWith(u':'))
        return QUrl(u"qrc"_s + resolved);
    return QUrl::fromLocalFile(resolved);
}

// A non-positive pixel height returns a null image before the file is opened.
QImage UIUtil::getImage(const QString &path, int size, qreal pixelRatio)
{
    const QString file = assetPath(path);
    const int height = int(size * pixelRatio);
    if (height <= 0)
        return {};
    if (file.endsWith(u".svg"_s, Qt::CaseInsensitive)) {
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) {
            qCWarning(lcUi) << "cannot read icon" << path;
            return {};
        }
        const QSizeF box = renderer.viewBoxF().size();
        // Width follows the viewBox aspect. A 24×32 viewBox at a height of 60 gives 45. A viewBox
        // with zero height gives a square.
        const int width = box.height() > 0 ? qMax(1, int(height * box.width() / box.height())) : height;
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    QImageReader reader(file);
    const QSize original = reader.size();
    // Scaling is done while decoding, keeping the aspect ratio; the product is formed in qint64 so
    // large sizes don't overflow int. If the reader cannot report a size, the image is decoded at
    // its natural size.
    if (original.isValid() && original.height() > 0)
        reader.setScaledSize(
            QSize(qMax(1, int(qint64(height) * original.width() / original.height())), height));
    QImage image = reader.read();
    if (image.isNull())
        qCWarning(lcUi) << "cannot read icon" << path << reader.errorString();
    return image;
}

// At size 30 and ratio 2, the number 7 gives dx ≈ 18.18 and dy = (6 − 1) × 2 = 10. The number 12
// gives dx = 5 and the same dy.
QPointF UIUtil::markerTextOrigin(int number, int size, qreal pixelRatio)
{
    // The two-digit offset is not scaled by the pixel ratio: markers have always been drawn so.
    const qreal dx = number < 10 ? size / 3.3 * pixelRatio : size / 6.0;
    const qreal dy = (size / 5.0 - 1) * pixelRatio;
    return {dx, dy};
}

QImage UIUtil::generateImage(const QString &iconPath, const QColor &textColor, int number, int size,
                             qreal pixelRatio)
{
    return MarkerImages::numbered(getImage(iconPath, size, pixelRatio), size, pixelRatio,
                                  QString::number(number), markerTextOrigin(number, size, pixelRatio), 14,
                                  textColor);
}

QByteArray UIUtil::generatePng(const QString &iconPath, const QColor &textColor, int number, int size,
                               qreal pixelRatio)
{
    return MarkerImages::png(generateImage(iconPath, textColor, number, size, pixelRatio));
}

QByteArray UIUtil::generate(const QString &iconPath, const QColor &textColor, int number, int size)
{
    // The pixel ratio is read at call time, so a marker follows the screen current at that moment.
    return generatePng(iconPath, textColor, number, size, devicePixelRatio());
}

qreal UIUtil::devicePixelRatio()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}
