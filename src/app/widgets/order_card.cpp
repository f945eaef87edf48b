/*
 * Composes everything an order card shows from one TaskModel into a plain OrderCardContent value,
 * plus small formatting and action helpers. contentOf fills the header (title, chips, and either
 * the finish time or a countdown), the body (address with break hints, navigation, distance,
 * chips), the box-order chips, the names and the arrival data. The anonymous helpers build the
 * chip lists, and each one appends only the chips that the order's fields call for. Absent
 * optional fields read as empty strings or 0.
 */
#include "order_card.h"

#include "app/utils/common_util.h"
#include "app/utils/date_util.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A header pill starts neither struck nor vehicle-only; the caller sets those.
OrderHeaderChip pill(const QString &name, const QString &text, QRgb textColor, QRgb fill, qreal gap)
{
    return {name, text, QColor::fromRgba(textColor), QColor::fromRgba(fill), false, gap, false};
}

OrderBodyChip chip(const QString &name, const QString &text, QRgb textColor, QRgb fill, QRgb border)
{
    return {name,  text, QColor::fromRgba(textColor), QColor::fromRgba(fill), QColor::fromRgba(border),
            false, {}};
}

QList<OrderHeaderChip> headerChips(const TaskModel &task)
{
    QList<OrderHeaderChip> chips;
    if (task.isInner.value_or(false)) {
        OrderHeaderChip vehicle = pill(u"vehicleChip"_s, u"可车送"_s, 0xFF0855F2, 0xFFE2ECFE, 4.5);
        // A struck chip still shows, only with its text crossed out.
        vehicle.struck = task.notAutoDispatchTo == 1;
        vehicle.vehicleOnly = true;
        chips.append(vehicle);
    }
    if (task.isPackaged.value_or(false) && task.taskStatus == 0)
        chips.append(pill(u"scannedChip"_s, u"已扫码"_s, 0xFF01B556, 0xFFDAF8EE, 5 + 4.5));
    // The 5 points before the third chip stand whether or not the second shows.
    if (task.preDispatchType == 1)
        chips.append(pill(u"preDispatchChip"_s, u"预派"_s, 0xFFF24023, 0xFFFEF1EA, 5 + 4.5));
    return chips;
}

// "包裹 3件 2.0kg"; empty unless both counts are present.
QString goodsText(const TaskModel &task)
{
    if (!task.cargoNum || !task.cargoWeight)
        return {};
    return u"包裹 %1件 %2kg"_s.arg(*task.cargoNum).arg(OrderCard::weightText(*task.cargoWeight));
}

QList<OrderBodyChip> bodyChips(const TaskModel &task)
{
    QList<OrderBodyChip> chips;
    if (const QString goods = goodsText(task); !goods.isEmpty())
        chips.append(chip(u"goodsChip"_s, goods, 0xFFF4800E, 0xFFFEF4DD, 0xFFF88C38));
    // Task type 3 never shows its cargo space, even when one is present.
    if (task.taskType != 3 && task.cargoSpace)
        chips.append(
            chip(u"cargoSpaceChip"_s, u"货位"_s + *task.cargoSpace, 0xFF03AD87, 0xFFE0F7EE, 0xFF09C182));
    // The body reads a finish time of 0 as one: these chips show.
    if (task.orderFinishTime) {
        // The rider and spill-over chips name the rider, "未知" when absent; any other delivery
        // type, or none, adds no chip.
        const QString rider = task.riderName.value_or(u"未知"_s);
        switch (task.deliveryType.value_or(-1)) {
        case 2:
            chips.append(chip(u"spillOverChip"_s, u"外溢 "_s + rider, 0xFFFFB400, 0xFFFCEEAA, 0xFFFFB400));
            break;
        case 0:
            chips.append(chip(u"riderChip"_s, u"骑手 "_s + rider, 0xFF0855F2, 0xFFE2ECFE, 0xFF0855F2));
            break;
        case 3:
            chips.append(chip(u"selfPickUpChip"_s, u"自提"_s, 0xFF0855F2, 0xFFE2ECFE, 0xFF0855F2));
            break;
        default:
            break;
        }
    }
    if (task.cabinetIndex) {
        // A name shorter than the cut shows whole.
        const QString vehicle = task.vehicleName ? task.vehicleName->right(3) + u"车 "_s : QString();
        // Example: vehicle "V-1234" with cabinetIndex 0 gives the text "234车 " and the tail " 1箱";
        // the index counts from 0 and the label from 1.
        OrderBodyChip cabinet = chip(u"cabinetChip"_s, vehicle, 0xFF03A2E4, 0xFFDDF4FB, 0xFF60C0E0);
        cabinet.divider = true;
        // Without a vehicle the chip holds its line alone.
        if (!vehicle.isEmpty())
            cabinet.tail = u" %1箱"_s.arg(*task.cabinetIndex + 1);
        chips.append(cabinet);
    }
    return chips;
}

// A box order's packages and orders (a missing count reads 0), and its vehicle.
QList<OrderBodyChip> boxChips(const TaskModel &task)
{
    // A box order without both counts gets no box chips at all, not even the vehicle one.
    if (goodsText(task).isEmpty())
        return {};
    const OrderExtension extras = task.extension.value_or(OrderExtension());
    QList<OrderBodyChip> chips{
        chip(u"boxPackagesChip"_s,
             u"包裹 %1箱 %2单"_s.arg(extras.packageCount.value_or(0)).arg(extras.orderCount.value_or(0)),
             0xFFF4800E, 0xFFFEF4DD, 0xFFF88C38)};
    // The vehicle chip uses the short name: "V-7" gives "7车".
    if (task.vehicleName)
        chips.append(chip(u"boxVehicleChip"_s, OrderCard::vehicleShortName(*task.vehicleName) + u"车"_s,
                          0xFF03A2E4, 0xFFDDF4FB, 0xFF60C0E0));
    return chips;
}

} // namespace

OrderCardContent OrderCard::contentOf(const TaskModel &task)
{
    OrderCardContent card;
    card.id = task.id;

    card.title = task.title.value_or(QString());
    card.headerChips = headerChips(task);
    // The header reads a finish time of 0 as none: the order still counts down.
    card.finished = task.orderFinishTime.value_or(0) != 0;
    if (card.finished)
        card.finishTime = displayTime(task.planFinishTime, *task.orderFinishTime);
    // A finished order never counts down; an unfinished order without a plan shows neither.
    card.counting = !card.finished && task.planFinishTime.value_or(0) != 0;
    if (card.counting)
        card.countdownEnd = double(*task.planFinishTime);

    card.address = task.deliveryAddress.value_or(QString());
    card.addressLines = fixAutoLines(card.address);
    // Navigation needs both coordinates; otherwise canNavigate stays false and both coordinates
    // stay 0.
    if (task.deliveryLocation && task.deliveryLocation->lat && task.deliveryLocation->lng) {
        card.canNavigate = true;
        card.navLatitude = *task.deliveryLocation->lat;
        card.navLongitude = *task.deliveryLocation->lng;
    }
    // A missing distance shows as "0.0m".
    card.distance = getDistance(task.distance.value_or(0));
    card.community = task.community.value_or(QString());
    card.bodyChips = bodyChips(task);

    card.boxOrder = isBoxOrder(task);
    card.loading = task.taskType == 2;
    if (task.abnormalCategory == 1)
        card.stamp = u"assets/images/abnormal_take.png"_s;
    else if (task.abnormalCategory == 2)
        card.stamp = u"assets/images/abnormal_deliver.png"_s;
    // Orders that are not box orders keep an empty boxChips list.
    if (card.boxOrder)
        card.boxChips = boxChips(task);

    card.riderName = task.riderName.value_or(QString());
    card.butlerName = task.butlerName.value_or(QString());
    card.loaderName = task.loaderName.value_or(QString());

    // Once the vehicle has reached the station the box counts from its arrival.
    card.arrived = task.taskStatus.value_or(0) >= 14;
    // A status of 14 or higher takes vehicleArriveTime, and a lower or absent status takes
    // planArriveTime; a missing time reads 0.
    card.arrivalTime = double((card.arrived ? task.vehicleArriveTime : task.planArriveTime).value_or(0));
    if (task.extension && task.extension->openCabinetCode)
        card.openCabinetCode = *task.extension->openCabinetCode;
    return card;
}

OrderDisplayTime OrderCard::displayTime(std::optional<qint64> planFinishTime, qint64 orderFinishTime)
{
    // A planned time of 0 is no plan either: counting from the epoch would be nonsense.
    if (planFinishTime && *planFinishTime != 0 && *planFinishTime < orderFinishTime) {
        // Example: plan 1000 and finish 1030 give late 30 and "超时30秒"; finish 1725 gives 725 / 60
        // = 12 by integer division, so "超时12分". A finish at or before the plan shows the formatted
        // finish time.
        const qint64 late = orderFinishTime - *planFinishTime;
        return {late < 60 ? u"超时%1秒"_s.arg(late) : u"超时%1分"_s.arg(late / 60), true};
    }
    return {DateUtil::formatSeconds(orderFinishTime), false};
}

QString OrderCard::getDistance(double metres)
{
    // Example: 999.96 stays in metres and rounds to "1000.0m"; 1500 gives "1.5km".
    if (metres >= 1000)
        return QString::number(metres / 1000, 'f', 1) + u"km"_s;
    return QString::number(metres, 'f', 1) + u"m"_s;
}

QString OrderCard::fixAutoLines(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result;
    // There is at most one separator per code unit, so twice the size avoids any regrowth.
    result.reserve(text.size() * 2);
    // Grapheme boundaries keep surrogate pairs and combining marks together; splitting at code
    // units could put the separator inside a character.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each step yields the end of the next grapheme, and -1 after the last one. The separator goes
    // before every grapheme but the first, so "ab" becomes "a", U+200B, "b".
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        if (start > 0)
            result.append(QChar(0x200B));
        result.append(QStringView(text).mid(start, end - start));
        start = end;
    }
    return result;
}

QString OrderCard::weightText(double kilograms)
{
    QString text = QString::number(kilograms, 'g', QLocale::FloatingPointShortest);
    // An exponent form and non-finite values are returned as formatted, since appending ".0" would
    // corrupt them.
    if (!text.contains(u'.') && !text.contains(u'e') && std::isfinite(kilograms))
        text.append(u".0"_s);
    return text;
}

QString OrderCard::vehicleShortName(const QString &vehicleName)
{
    // Section -1 is the last '-'-separated field: "A-B-7" gives "7", and a name ending in '-'
    // gives "".
    return vehicleName.section(u'-', -1);
}

void OrderCard::copyAddress(const QString &address, CommonUtil *toasts)
{
    // The clipboard is written only when a pointer is returned, and the toast shows only when a
    // CommonUtil is given.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(address);
    if (toasts)
        toasts->showToast(u"拷贝成功"_s, CommonUtil::Gravity::Bottom);
}
