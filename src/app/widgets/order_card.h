#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CommonUtil;
class QQmlEngine;
class QJSEngine;

// Where an order card is shown; both places show the same card.
namespace TaskItemShowType {
Q_NAMESPACE
QML_ELEMENT

enum Mode { Detail, Finished };
Q_ENUM_NS(Mode)
} // namespace TaskItemShowType

// The right-hand text of a finished order's card, red when it tells lateness.
struct OrderDisplayTime
{
    Q_GADGET
    QML_VALUE_TYPE(orderDisplayTime)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool late MEMBER late)

public:
    QString text;
    bool late = false;

    friend bool operator==(const OrderDisplayTime &, const OrderDisplayTime &) = default;
};

// A chip of an order card's title line: a pill `gap` points after the one
// before it, its text struck through when `struck`. `name` is its objectName.
struct OrderHeaderChip
{
    Q_GADGET
    QML_VALUE_TYPE(orderHeaderChip)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(bool struck MEMBER struck)
    Q_PROPERTY(qreal gap MEMBER gap)

public:
    QString name;
    QString text;
    QColor textColor;
    QColor fill;
    bool struck = false;
    qreal gap = 0;

    friend bool operator==(const OrderHeaderChip &, const OrderHeaderChip &) = default;
};

// A framed chip of an order card's body. The cabinet chip also draws a
// vertical line (`divider`) and the text after it (`tail`).
struct OrderBodyChip
{
    Q_GADGET
    QML_VALUE_TYPE(orderBodyChip)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor border MEMBER border)
    Q_PROPERTY(bool divider MEMBER divider)
    Q_PROPERTY(QString tail MEMBER tail)

public:
    QString name;
    QString text;
    QColor textColor;
    QColor fill;
    QColor border;
    bool divider = false;
    QString tail;

    friend bool operator==(const OrderBodyChip &, const OrderBodyChip &) = default;
};

// The texts and rules of the order cards (CommonItemHeader, CommonItemBody,
// OrderTaskItem). The cards read a TaskModel as QML sees it (Records::toVariant:
// an absent field is undefined), so the rules take QVariants.
class OrderCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr qint64 boxOrderOrigin = 1010;

    using QObject::QObject;

    // A whole number from QML or a record; nothing for undefined, null or a non-number.
    [[nodiscard]] static std::optional<qint64> integerOf(const QVariant &value);

    // The header's reading of orderFinishTime: finished when present and not 0.
    Q_INVOKABLE static bool isFinished(const QVariant &orderFinishTime);
    // The body's reading: the order has a finish time when the field is present, 0 included.
    Q_INVOKABLE static bool hasFinishTime(const QVariant &orderFinishTime);

    // The right-hand text of a finished order: its lateness ("超时30秒", "超时10分")
    // when it finished after its planned time, otherwise its finish time in local
    // time. Without a planned time there is no lateness to count.
    [[nodiscard]] static OrderDisplayTime displayTime(std::optional<qint64> planFinishTime,
                                                      qint64 orderFinishTime);
    // Empty for an order that is not finished.
    Q_INVOKABLE static OrderDisplayTime getDisplayTime(const QVariant &planFinishTime,
                                                       const QVariant &orderFinishTime);
    // Whether the header counts down to the planned finish: unfinished orders with a planned time.
    Q_INVOKABLE static bool showsCountdown(const QVariant &planFinishTime, const QVariant &orderFinishTime);

    // "523.0m", "1.5km": one decimal, rounded after choosing the unit.
    Q_INVOKABLE static QString getDistance(double metres);
    // The text with a zero-width space between every two characters, so that a
    // line can wrap anywhere.
    Q_INVOKABLE static QString fixAutoLines(const QString &text);
    // The shortest decimal form, always with a decimal point ("2.0", "2.5").
    Q_INVOKABLE static QString weightText(double kilograms);

    // "包裹 3件 2.0kg"; empty unless both counts are present.
    Q_INVOKABLE static QString goodsText(const QVariant &cargoNum, const QVariant &cargoWeight);
    // The vehicle part of the cabinet chip: the name's last three characters
    // (the whole name when shorter) and "车 "; empty without a name.
    Q_INVOKABLE static QString cabinetVehicleText(const QVariant &vehicleName);
    // The box part of the cabinet chip: " 3箱" for cabinet index 2.
    Q_INVOKABLE static QString cabinetBoxText(const QVariant &cabinetIndex);
    // A vehicle's short name: what follows the last "-" (the whole name without one).
    Q_INVOKABLE static QString vehicleShortName(const QString &vehicleName);
    // "包裹 2箱 5单" of a box order; a missing count reads 0.
    Q_INVOKABLE static QString boxPackagesText(const QVariant &extension);
    Q_INVOKABLE static bool isBoxOrder(const QVariant &originType);

    // The header's chips in order, only those shown.
    Q_INVOKABLE static QList<OrderHeaderChip> headerChips(const QVariantMap &task, bool vehicleEnabled);
    // The body's chip line in order, only the chips the order shows.
    Q_INVOKABLE static QList<OrderBodyChip> bodyChips(const QVariantMap &task);
    // The chips of a box order's card: its packages and orders, and its vehicle.
    Q_INVOKABLE static QList<OrderBodyChip> boxChips(const QVariantMap &task);

    // A delivery point the navigation can lead to: both coordinates present.
    Q_INVOKABLE static bool canNavigate(const QVariant &deliveryLocation);

    // Copies the address to the clipboard and confirms it at the bottom of the screen.
    Q_INVOKABLE static void copyAddress(const QString &address, CommonUtil *toasts);
};
