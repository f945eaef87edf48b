#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The app's theme: the few values it sets, everything else is the toolkit's
// default. Views read their colours and tab-label styles from here.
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
    [[nodiscard]] static qreal appBarElevation() { return 1.0; }
    // Tab labels: 16 points, semi-bold (600) whether selected or not.
    [[nodiscard]] static int tabLabelSize() { return 16; }
    [[nodiscard]] static int tabLabelWeight() { return 600; }
};
