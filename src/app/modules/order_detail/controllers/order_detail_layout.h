#pragma once

#include "app/data/models/order_detail.h"
#include "app/data/models/task_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What an item between the goods and the action row of the order detail is; the kind says which of
// the item's other fields it uses (OrderDetailLayout::Item).
namespace OrderDetailItemKind {
Q_NAMESPACE
QML_ELEMENT

enum Kind { Gap, LocationLink, Receiver, Row, Header, Caption, Photos };
Q_ENUM_NS(Kind)
} // namespace OrderDetailItemKind

// What an action button of the order detail runs (OrderDetailController::runAction).
namespace OrderDetailOperation {
Q_NAMESPACE
QML_ELEMENT

enum Operation { CancelThirdAssign, CorrectLocation, DispatchOrder, CancelOrder, SelfPickFinish };
Q_ENUM_NS(Operation)
} // namespace OrderDetailOperation

// What the order detail page shows, as plain lists its view draws: the rules
// live here so that they can be checked without drawing.
namespace OrderDetailLayout {

constexpr qint64 boxOrderOrigin = 1010;
constexpr qint64 cancellableOrigin = 4;
// An abnormal report's header of this category is a pick-up exception.
constexpr qint64 pickupException = 1;
// A content longer than this opens in a dialog.
constexpr int shortContentLength = 10;

// An action button: the controller's operation it runs, and its label.
struct Action
{
    Q_GADGET
    QML_VALUE_TYPE(orderDetailAction)
    Q_PROPERTY(OrderDetailOperation::Operation operation MEMBER operation)
    // The operation's name, which names the button.
    Q_PROPERTY(QString key READ key)
    Q_PROPERTY(QString label MEMBER label)

public:
    [[nodiscard]] QString key() const;

    OrderDetailOperation::Operation operation = OrderDetailOperation::CancelThirdAssign;
    QString label;

    friend bool operator==(const Action &, const Action &) = default;
};

// One item between the goods and the action row. Its kind says which of the
// other fields it uses; a field marked "absent" is undefined in QML when unset.
// - Gap, LocationLink: none;
// - Receiver: name, mobile (absent without one);
// - Row: label, value, showCopy, tail (absent for none), callName and
//   callNumber (absent: the tail does nothing);
// - Header: headerType (absent for the delivery block), title, icon,
//   overflow, content, longContent;
// - Caption: text;
// - Photos: images.
struct Item
{
    Q_GADGET
    QML_VALUE_TYPE(orderDetailItem)
    Q_PROPERTY(OrderDetailItemKind::Kind kind MEMBER kind)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QVariant mobile MEMBER mobile)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool showCopy MEMBER showCopy)
    Q_PROPERTY(QVariant tail MEMBER tail)
    Q_PROPERTY(QVariant callName MEMBER callName)
    Q_PROPERTY(QVariant callNumber MEMBER callNumber)
    Q_PROPERTY(QVariant headerType MEMBER headerType)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(bool overflow MEMBER overflow)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(bool longContent MEMBER longContent)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QStringList images MEMBER images)

public:
    OrderDetailItemKind::Kind kind = OrderDetailItemKind::Gap;
    QString name;
    QVariant mobile;
    QString label;
    QString value;
    bool showCopy = false;
    QVariant tail;
    QVariant callName;
    QVariant callNumber;
    QVariant headerType;
    QString title;
    QString icon;
    bool overflow = false;
    QString content;
    bool longContent = false;
    QString text;
    QStringList images;

    friend bool operator==(const Item &, const Item &) = default;
};

// A goods line: the name, its variant ("spec": size, flavour, pack) and "x<count> <unit>".
struct GoodsLine
{
    Q_GADGET
    QML_VALUE_TYPE(orderGoodsLine)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString spec MEMBER spec)
    Q_PROPERTY(QString amount MEMBER amount)

public:
    QString name;
    QString spec;
    QString amount;

    friend bool operator==(const GoodsLine &, const GoodsLine &) = default;
};

[[nodiscard]] bool isBoxOrder(const TaskModel &task);

// The action buttons in order.
[[nodiscard]] QList<Action> actions(const TaskModel &task, const OrderDetail &detail, bool cancelThird,
                                    bool showRepair, bool abnormal);

// The items between the goods and the action row, top to bottom.
[[nodiscard]] QList<Item> rows(const TaskModel &task, const OrderDetail &detail);

// The goods lines shown.
[[nodiscard]] QList<GoodsLine> goodsLines(const OrderDetail &detail, bool collapsed);
// The toggle under the goods; empty when the list has fewer than two lines.
[[nodiscard]] QString goodsToggleText(const OrderDetail &detail, bool collapsed);

} // namespace OrderDetailLayout
