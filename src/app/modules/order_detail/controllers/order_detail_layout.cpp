/*
 * Builds everything the order detail page draws as plain value lists, from a TaskModel and its
 * OrderDetail: the action buttons the order's state and the page arguments allow, the items
 * between the goods and the action row, the goods lines, and the goods toggle text. The helpers in
 * the anonymous namespace each start from a default Item of one kind and fill only the fields that
 * kind uses, so unused QVariant fields stay invalid. No function keeps state, so the controller
 * can recompute any list from the same inputs at any time.
 */
#include "order_detail_layout.h"

#include "app/utils/date_util.h"

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace OrderDetailLayout {

namespace {

Item item(OrderDetailItemKind::Kind kind)
{
    Item i;
    i.kind = kind;
    return i;
}

Item gap()
{
    return item(OrderDetailItemKind::Gap);
}

// A person at the end of a row: the name shown, and a call only to that person's own number.
struct Person
{
    std::optional<QString> name;
    std::optional<QString> mobile;
};

Item row(const QString &label, const QString &value, bool showCopy = false,
         const std::optional<Person> &tail = std::nullopt)
{
    Item r = item(OrderDetailItemKind::Row);
    r.label = label;
    r.value = value;
    r.showCopy = showCopy;
    // The tail needs a name, and a call needs that name's own mobile too: a person with a name but
    // no mobile shows the tail, while callName and callNumber stay invalid and the tail does
    // nothing.
    if (tail && tail->name) {
        r.tail = *tail->name;
        if (tail->mobile) {
            r.callName = *tail->name;
            r.callNumber = *tail->mobile;
        }
    }
    return r;
}

// The rider when one is named, else the other person of the step.
Person riderOr(const OrderDetail &d, const std::optional<QString> &otherName,
               const std::optional<QString> &otherMobile)
{
    // A named rider wins even without a mobile, so the row then shows the rider with no call,
    // although the other person may have a number.
    if (d.riderName)
        return {d.riderName, d.riderMobile};
    return {otherName, otherMobile};
}

Item header(std::optional<qint64> headerType, const OrderDetail &detail, const QString &content = {})
{
    Item h = item(OrderDetailItemKind::Header);
    if (!headerType) {
        h.title = u"配送信息"_s;
        h.icon = u"assets/images/delivery_success_icon.png"_s;
        // A missing status becomes -1, which lies outside 20..23, so overflow is false.
        const qint64 status = detail.taskStatus.value_or(-1);
        h.overflow = status >= 20 && status <= 23;
    } else {
        h.headerType = *headerType;
        // Only a category equal to pickupException (1) gets the pick-up title and icon; any other
        // value, such as the 0 given to a report without a category, gets the other pair.
        const bool pickup = *headerType == pickupException;
        h.title = pickup ? u"取货异常"_s : u"妥投异常"_s;
        h.icon = pickup ? u"assets/images/abnormal_take_icon.png"_s
                        : u"assets/images/abnormal_delivery_icon.png"_s;
        h.overflow = false;
    }
    h.content = content;
    // Counted in characters as the reader sees them, not UTF-16 units.
    h.longContent = content.toUcs4().size() > shortContentLength;
    return h;
}

void appendPhotos(QList<Item> &items, const QString &caption, const QStringList &images)
{
    // With no images neither the caption nor the photo item is added, so no caption stands alone.
    if (images.isEmpty())
        return;
    Item c = item(OrderDetailItemKind::Caption);
    c.text = caption;
    items.append(c);
    Item p = item(OrderDetailItemKind::Photos);
    p.images = images;
    items.append(p);
}

void appendTimeRow(QList<Item> &items, const QString &label, std::optional<qint64> time,
                   const std::optional<Person> &tail = std::nullopt)
{
    // A missing time adds no row, and its person is dropped with it.
    if (time)
        items.append(row(label, DateUtil::formatSeconds(*time), false, tail));
}

} // namespace

QString Action::key() const
{
    return QString::fromLatin1(QMetaEnum::fromType<OrderDetailOperation::Operation>().valueToKey(operation));
}

bool isBoxOrder(const TaskModel &task)
{
    return task.originType == boxOrderOrigin;
}

QList<Action> actions(const TaskModel &task, const OrderDetail &detail, bool cancelThird, bool showRepair,
                      bool abnormal)
{
    // A box order gets no buttons, whatever the flags say.
    if (isBoxOrder(task))
        return {};
    QList<Action> buttons;
    auto add = [&buttons](OrderDetailOperation::Operation operation, const QString &label) {
        buttons.append({operation, label});
    };
    // Buttons come in this fixed order, and CancelOrder needs abnormal while SelfPickFinish needs
    // it false, so at most four buttons appear.
    if (cancelThird)
        add(OrderDetailOperation::CancelThirdAssign, u"取消分配"_s);
    if (detail.isAddressModifyAble.value_or(false))
        add(OrderDetailOperation::CorrectLocation, u"位置修正"_s);
    // Dispatch needs a known status and no finish time; statuses 0 and 6 get one label, 1, 5, 10
    // and 11 the other, and any other status gets no dispatch button.
    if (detail.taskStatus && !detail.orderFinishTime) {
        switch (*detail.taskStatus) {
        case 0:
        case 6:
            add(OrderDetailOperation::DispatchOrder, u"派单"_s);
            break;
        case 1:
        case 5:
        case 10:
        case 11:
            add(OrderDetailOperation::DispatchOrder, u"改派"_s);
            break;
        default:
            break;
        }
    }
    // Uses the detail's originType here, while isBoxOrder reads the task's.
    if (abnormal && detail.originType == cancellableOrigin)
        add(OrderDetailOperation::CancelOrder, u"取消订单"_s);
    if (showRepair && !abnormal)
        add(OrderDetailOperation::SelfPickFinish, u"自提完成"_s);
    return buttons;
}

QList<Item> rows(const TaskModel &task, const OrderDetail &d)
{
    QList<Item> items;
    // The list always opens with a gap; the location link, with its own gap, appears only when the
    // detail has a location.
    items.append(gap());
    if (d.orderLocation) {
        items.append(item(OrderDetailItemKind::LocationLink));
        items.append(gap());
    }
    Item receiver = item(OrderDetailItemKind::Receiver);
    receiver.name = task.receiverName.value_or(QString());
    // Without a mobile the receiver's mobile stays an invalid QVariant, undefined in QML.
    if (task.receiverMobile)
        receiver.mobile = *task.receiverMobile;
    items.append(receiver);
    // The serial and remark rows are always added, with an empty value when the task lacks one.
    items.append(row(u"单号"_s, task.serial.value_or(QString()), true));
    items.append(row(u"备注"_s, task.remark.value_or(QString())));
    // An order outside any community comes with an empty name: no row for it.
    if (d.community && !d.community->isEmpty())
        items.append(row(u"社区"_s, *d.community));
    if (d.stationName)
        items.append(row(u"站点"_s, *d.stationName));
    if (!isBoxOrder(task))
        appendTimeRow(items, u"预计"_s, d.planFinishTime);
    if (task.extension) {
        appendTimeRow(items, u"最晚出发"_s, task.extension->plannedLeaveTime);
        appendTimeRow(items, u"最晚到站"_s, task.extension->plannedArriveTime);
    }
    appendTimeRow(items, u"分单"_s, d.scheduleTime);

    // Each report gets its own block: a gap, a header carrying the reason, its photos and a
    // report-time row naming the reporter.
    for (const AbnormalModel &report : d.abnormalList.value_or(QList<AbnormalModel>())) {
        items.append(gap());
        // A report without a category is not a pick-up exception, so it is a delivery one.
        items.append(
            header(report.abnormalCategory.value_or(0), d, report.abnormalReason.value_or(QString())));
        appendPhotos(items, u"订单截图、现场照片"_s, report.imageList.value_or(QStringList()));
        appendTimeRow(items, u"上报"_s, report.updateTime, Person{report.userName, report.userMobile});
    }

    items.append(gap());
    // The delivery block always closes the list, after any report blocks.
    items.append(header(std::nullopt, d));
    appendTimeRow(items, u"取货"_s, d.takeTime, riderOr(d, d.loaderName, d.loaderMobile));
    appendTimeRow(items, u"装货"_s, d.loadTime, Person{d.loaderName, d.loaderMobile});
    appendTimeRow(items, u"接力"_s, d.relayTime, Person{d.butlerName, d.butlerMobile});
    // One finish time serves both outcomes: the label follows isCanceled.
    appendTimeRow(items, d.isCanceled.value_or(false) ? u"取消时间"_s : u"实际送达"_s, d.orderFinishTime,
                  riderOr(d, d.butlerName, d.butlerMobile));
    if (d.signedTypeText)
        items.append(row(u"签收对象"_s, *d.signedTypeText));
    appendPhotos(items, u"货品照片凭证"_s, d.signedImageList.value_or(QStringList()));
    return items;
}

QList<GoodsLine> goodsLines(const OrderDetail &detail, bool collapsed)
{
    // A missing cargo list gives no lines; collapsed, the loop stops after the first line.
    // Example: num 3, unit "箱" gives "x3 箱"; no num and no unit give "x1 ".
    const QList<Goods> goods = detail.cargoList.value_or(QList<Goods>());
    QList<GoodsLine> lines;
    for (const Goods &g : goods) {
        lines.append({g.cargoName.value_or(QString()), g.cargoSpec.value_or(QString()),
                      u"x%1 %2"_s.arg(g.cargoNum.value_or(1)).arg(g.cargoUnit.value_or(QString()))});
        if (collapsed)
            break;
    }
    return lines;
}

QString goodsToggleText(const OrderDetail &detail, bool collapsed)
{
    // Example: three goods collapsed give a text with 2 remaining; expanded, the collapse label.
    // Zero or one good gives an empty text.
    const qsizetype count = detail.cargoList ? detail.cargoList->size() : 0;
    if (count < 2)
        return {};
    return collapsed ? u"还有%1种商品"_s.arg(count - 1) : u"收起"_s;
}

} // namespace OrderDetailLayout
