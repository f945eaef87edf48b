#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The app's theme: the few values it sets, everything else is the toolkit's
// default. Views read their colours and tab-label styles from here: a colour
// that more than one place shows is named here once.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor black87 READ black87 CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textHint READ textHint CONSTANT)
    Q_PROPERTY(QColor textCaption READ textCaption CONSTANT)
    Q_PROPERTY(QColor textNote READ textNote CONSTANT)
    Q_PROPERTY(QColor textLabel READ textLabel CONSTANT)
    Q_PROPERTY(QColor placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QColor disabled READ disabled CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor switchButton READ switchButton CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor cardDivider READ cardDivider CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor backgroundGrey READ backgroundGrey CONSTANT)
    Q_PROPERTY(QColor backgroundLight READ backgroundLight CONSTANT)
    Q_PROPERTY(QColor sheetFill READ sheetFill CONSTANT)
    Q_PROPERTY(QColor headerTop READ headerTop CONSTANT)
    Q_PROPERTY(QColor stopAhead READ stopAhead CONSTANT)
    Q_PROPERTY(QColor black12 READ black12 CONSTANT)
    Q_PROPERTY(QColor white40 READ white40 CONSTANT)
    Q_PROPERTY(QColor white53 READ white53 CONSTANT)
    Q_PROPERTY(qreal appBarElevation READ appBarElevation CONSTANT)
    Q_PROPERTY(QColor tabSelected READ primary CONSTANT)
    Q_PROPERTY(QColor tabUnselected READ black87 CONSTANT)
    Q_PROPERTY(QColor tabIndicator READ primary CONSTANT)
    Q_PROPERTY(int tabLabelSize READ tabLabelSize CONSTANT)
    Q_PROPERTY(int tabLabelWeight READ tabLabelWeight CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QColor background() { return QColor::fromRgba(0xFFEDEFF3); }
    // The app's blue.
    [[nodiscard]] static QColor primary() { return QColor::fromRgba(0xFF0855F2); }
    // Body text.
    [[nodiscard]] static QColor text() { return QColor::fromRgba(0xFF333333); }
    // The toolkit's red (QML's "red" is another one).
    [[nodiscard]] static QColor red() { return QColor::fromRgba(0xFFF44336); }
    // Black at 87 % opacity: unselected tab labels.
    [[nodiscard]] static QColor black87() { return QColor::fromRgba(0xDD000000); }
    // Secondary values and icons beside body text.
    [[nodiscard]] static QColor textSecondary() { return QColor::fromRgba(0xFF666666); }
    // Row labels, hints, notes and what is done with.
    [[nodiscard]] static QColor textHint() { return QColor::fromRgba(0xFF999999); }
    // Captions over lists and in the date picker.
    [[nodiscard]] static QColor textCaption() { return QColor::fromRgba(0xFF707070); }
    // Notes of conditions and timelines.
    [[nodiscard]] static QColor textNote() { return QColor::fromRgba(0xFF7D7D80); }
    // The labels of a rider's panel.
    [[nodiscard]] static QColor textLabel() { return QColor::fromRgba(0xFF888888); }
    // A field's text before anything is typed.
    [[nodiscard]] static QColor placeholder() { return QColor::fromRgba(0xFFC2C3C6); }
    // Empty states and buttons that cannot be tapped yet.
    [[nodiscard]] static QColor disabled() { return QColor::fromRgba(0xFF9E9E9E); }
    // Finished stops of a route, and the lines between a panel's rows.
    [[nodiscard]] static QColor muted() { return QColor::fromRgba(0xFFCACCCF); }
    // What wants attention: an arrival time, a started plan, the last stop.
    [[nodiscard]] static QColor warning() { return QColor::fromRgba(0xFFF13603); }
    // The role and state switches of the staff pages.
    [[nodiscard]] static QColor switchButton() { return QColor::fromRgba(0xFF2554E9); }
    // Dividers, separators and light fills.
    [[nodiscard]] static QColor divider() { return QColor::fromRgba(0xFFEEEEEE); }
    // The line under an order card's body.
    [[nodiscard]] static QColor cardDivider() { return QColor::fromRgba(0xFFE0E0E0); }
    // Half-point lines between rows.
    [[nodiscard]] static QColor hairline() { return QColor::fromRgba(0xFFE5E5E5); }
    // Outlines of boxes, fields and chips.
    [[nodiscard]] static QColor border() { return QColor::fromRgba(0xFFDDDDDD); }
    // The grey behind the settings, rankings, board and shop pages.
    [[nodiscard]] static QColor backgroundGrey() { return QColor::fromRgba(0xFFF5F5F5); }
    // The lighter grey behind fields, sheets and some pages.
    [[nodiscard]] static QColor backgroundLight() { return QColor::fromRgba(0xFFEFEFEF); }
    // The panels of a vehicle's sheet.
    [[nodiscard]] static QColor sheetFill() { return QColor::fromRgba(0xFFF7F8FA); }
    // The top of the blue gradient behind the dashboard's and the rankings' counters.
    [[nodiscard]] static QColor headerTop() { return QColor::fromRgba(0xFF2F7BFF); }
    // The stops of a route still ahead.
    [[nodiscard]] static QColor stopAhead() { return QColor::fromRgba(0xFF0DC56E); }
    // Black at 12 % opacity: thin separators over white.
    [[nodiscard]] static QColor black12() { return QColor::fromRgba(0x1F000000); }
    // White at 40 % and 53 % opacity: outlines and separators over the blue headers and photos.
    [[nodiscard]] static QColor white40() { return QColor::fromRgba(0x66FFFFFF); }
    [[nodiscard]] static QColor white53() { return QColor::fromRgba(0x88FFFFFF); }
    [[nodiscard]] static qreal appBarElevation() { return 1.0; }
    // Tab labels: 16 points, semi-bold (600) whether selected or not.
    [[nodiscard]] static int tabLabelSize() { return 16; }
    [[nodiscard]] static int tabLabelWeight() { return 600; }
};
