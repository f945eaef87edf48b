#pragma once

#include "app/data/models/task_model.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CommonUtil;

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
// A `vehicleOnly` chip shows only while the vehicle features are on.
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
    Q_PROPERTY(bool vehicleOnly MEMBER vehicleOnly)

public:
    QString name;
    QString text;
    QColor textColor;
    QColor fill;
    bool struck = false;
    qreal gap = 0;
    bool vehicleOnly = false;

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

// Everything an order card draws of one order, composed from its TaskModel by
// OrderCard::contentOf: the card's views (CommonItemHeader, CommonItemBody,
// OrderTaskItem, and the board's BoardOrderCard, VehicleOrderRow and
// BoxOrderRow) read this and nothing else of the order.
//
// - Texts are final: an absent field reads "", chip lists hold only the chips
//   the order shows, in order. Only the vehicle features' flag is left to the
//   view (a chip's `vehicleOnly`), since it belongs to the app, not the order.
// - Times are epoch seconds, 0 for none, as doubles: QML's own numbers (Qt
//   6.4's qmllint knows no 64-bit integer), exact for any epoch second.
// - It is built once per row change: the list models keep it beside each row
//   (TaskListModel's "card" role), the order detail beside its order. A card's
//   bindings therefore run again only when its row changes or a reused card
//   takes another row, never on a scroll or a read.
// - A card that needs more of its order gets a field here, composed in
//   contentOf; it never reads the record itself. scripts/qmllint lists the
//   card's views among those that must lint without the record-map excuse.
struct OrderCardContent
{
    Q_GADGET
    QML_VALUE_TYPE(orderCardContent)
    // The header: the title and its chips, then either the finish time of a
    // finished order or a countdown to the planned finish.
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<OrderHeaderChip> headerChips MEMBER headerChips)
    Q_PROPERTY(bool finished MEMBER finished)
    Q_PROPERTY(OrderDisplayTime finishTime MEMBER finishTime)
    Q_PROPERTY(bool counting MEMBER counting)
    Q_PROPERTY(double countdownEnd MEMBER countdownEnd)
    // The body: the address (as sent, for the copy; and with its break hints,
    // as drawn), the navigation button, the distance and the chip line.
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString addressLines MEMBER addressLines)
    Q_PROPERTY(bool canNavigate MEMBER canNavigate)
    Q_PROPERTY(double navLatitude MEMBER navLatitude)
    Q_PROPERTY(double navLongitude MEMBER navLongitude)
    Q_PROPERTY(QString distance MEMBER distance)
    Q_PROPERTY(QString community MEMBER community)
    Q_PROPERTY(QList<OrderBodyChip> bodyChips MEMBER bodyChips)
    // The card around them: a box order shows `boxChips` in place of the
    // body; a loading order's body sits further in; an exception's stamp is
    // an asset path ("" for none).
    Q_PROPERTY(bool boxOrder MEMBER boxOrder)
    Q_PROPERTY(bool loading MEMBER loading)
    Q_PROPERTY(QString stamp MEMBER stamp)
    Q_PROPERTY(QList<OrderBodyChip> boxChips MEMBER boxChips)
    // The people of the board's cards.
    Q_PROPERTY(QString riderName MEMBER riderName)
    Q_PROPERTY(QString butlerName MEMBER butlerName)
    Q_PROPERTY(QString loaderName MEMBER loaderName)
    // A box order on a vehicle: its arrival (planned, or once the vehicle has
    // arrived the actual one) and the code that opens its box.
    Q_PROPERTY(bool arrived MEMBER arrived)
    Q_PROPERTY(double arrivalTime MEMBER arrivalTime)
    Q_PROPERTY(QString openCabinetCode MEMBER openCabinetCode)

public:
    // Which order the card shows; for C++ (QML has no use for it).
    std::optional<qint64> id;

    QString title;
    QList<OrderHeaderChip> headerChips;
    bool finished = false;
    OrderDisplayTime finishTime;
    bool counting = false;
    double countdownEnd = 0;

    QString address;
    QString addressLines;
    bool canNavigate = false;
    double navLatitude = 0;
    double navLongitude = 0;
    QString distance;
    QString community;
    QList<OrderBodyChip> bodyChips;

    bool boxOrder = false;
    bool loading = false;
    QString stamp;
    QList<OrderBodyChip> boxChips;

    QString riderName;
    QString butlerName;
    QString loaderName;

    bool arrived = false;
    double arrivalTime = 0;
    QString openCabinetCode;

    friend bool operator==(const OrderCardContent &, const OrderCardContent &) = default;
};

// The rules of the order cards: what each shows of an order, composed in
// C++ (contentOf), and the two things a card does (copy the address, name a
// vehicle).
class OrderCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr qint64 boxOrderOrigin = 1010;

    using QObject::QObject;

    // What the card of `task` shows.
    [[nodiscard]] static OrderCardContent contentOf(const TaskModel &task);

    [[nodiscard]] static bool isBoxOrder(const TaskModel &task) { return task.originType == boxOrderOrigin; }
    // The right-hand text of a finished order: its lateness ("超时30秒", "超时10分")
    // when it finished after its planned time, otherwise its finish time in local
    // time. Without a planned time there is no lateness to count.
    [[nodiscard]] static OrderDisplayTime displayTime(std::optional<qint64> planFinishTime,
                                                      qint64 orderFinishTime);
    // "523.0m", "1.5km": one decimal, rounded after choosing the unit.
    [[nodiscard]] static QString getDistance(double metres);
    // The text with a zero-width space between every two characters, so that a
    // line can wrap anywhere.
    [[nodiscard]] static QString fixAutoLines(const QString &text);
    // The shortest decimal form, always with a decimal point ("2.0", "2.5").
    [[nodiscard]] static QString weightText(double kilograms);

    // A vehicle's short name: what follows the last "-" (the whole name without one).
    Q_INVOKABLE static QString vehicleShortName(const QString &vehicleName);
    // Copies the address to the clipboard and confirms it at the bottom of the screen.
    Q_INVOKABLE static void copyAddress(const QString &address, CommonUtil *toasts);
};
