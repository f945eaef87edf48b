#include "order_card.h"

#include "app/utils/common_util.h"
#include "app/utils/date_util.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QLocale>
#include <QTextBoundaryFinder>
#include <QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

std::optional<qint64> OrderCard::integerOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number != std::floor(number))
            return std::nullopt;
        return qint64(number);
    }
    default:
        return std::nullopt;
    }
}

bool OrderCard::isFinished(const QVariant &orderFinishTime)
{
    const std::optional<qint64> finish = integerOf(orderFinishTime);
    return finish && *finish != 0;
}

bool OrderCard::hasFinishTime(const QVariant &orderFinishTime)
{
    return integerOf(orderFinishTime).has_value();
}

OrderDisplayTime OrderCard::displayTime(std::optional<qint64> planFinishTime, qint64 orderFinishTime)
{
    // A planned time of 0 is no plan either: counting from the epoch would be nonsense.
    if (planFinishTime && *planFinishTime != 0 && *planFinishTime < orderFinishTime) {
        const qint64 late = orderFinishTime - *planFinishTime;
        return {late < 60 ? u"超时%1秒"_s.arg(late) : u"超时%1分"_s.arg(late / 60), true};
    }
    return {DateUtil::formatSeconds(orderFinishTime), false};
}

OrderDisplayTime OrderCard::getDisplayTime(const QVariant &planFinishTime, const QVariant &orderFinishTime)
{
    if (!isFinished(orderFinishTime))
        return {};
    return displayTime(integerOf(planFinishTime), *integerOf(orderFinishTime));
}

bool OrderCard::showsCountdown(const QVariant &planFinishTime, const QVariant &orderFinishTime)
{
    const std::optional<qint64> plan = integerOf(planFinishTime);
    return !isFinished(orderFinishTime) && plan && *plan != 0;
}

QString OrderCard::getDistance(double metres)
{
    if (metres >= 1000)
        return QString::number(metres / 1000, 'f', 1) + u"km"_s;
    return QString::number(metres, 'f', 1) + u"m"_s;
}

QString OrderCard::fixAutoLines(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() * 2);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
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
    if (!text.contains(u'.') && !text.contains(u'e') && std::isfinite(kilograms))
        text.append(u".0"_s);
    return text;
}

QString OrderCard::goodsText(const QVariant &cargoNum, const QVariant &cargoWeight)
{
    const std::optional<qint64> count = integerOf(cargoNum);
    if (!count || !cargoWeight.isValid() || cargoWeight.isNull() || !cargoWeight.canConvert<double>())
        return {};
    return u"包裹 %1件 %2kg"_s.arg(*count).arg(weightText(cargoWeight.toDouble()));
}

QString OrderCard::cabinetVehicleText(const QVariant &vehicleName)
{
    if (vehicleName.typeId() != QMetaType::QString)
        return {};
    const QString name = vehicleName.toString();
    // A name shorter than the cut shows whole.
    return name.right(3) + u"车 "_s;
}

QString OrderCard::cabinetBoxText(const QVariant &cabinetIndex)
{
    const std::optional<qint64> index = integerOf(cabinetIndex);
    return index ? u" %1箱"_s.arg(*index + 1) : QString();
}

QString OrderCard::vehicleShortName(const QString &vehicleName)
{
    return vehicleName.section(u'-', -1);
}

QString OrderCard::boxPackagesText(const QVariant &extension)
{
    const QVariantMap extras = extension.toMap();
    const qint64 packages = integerOf(extras.value(u"packageCount"_s)).value_or(0);
    const qint64 orders = integerOf(extras.value(u"orderCount"_s)).value_or(0);
    return u"包裹 %1箱 %2单"_s.arg(packages).arg(orders);
}

bool OrderCard::isBoxOrder(const QVariant &originType)
{
    return integerOf(originType) == boxOrderOrigin;
}

namespace {
OrderBodyChip chip(const QString &name, const QString &text, QRgb textColor, QRgb fill, QRgb border)
{
    return {name,  text, QColor::fromRgba(textColor), QColor::fromRgba(fill), QColor::fromRgba(border),
            false, {}};
}
} // namespace

QList<OrderHeaderChip> OrderCard::headerChips(const QVariantMap &task, bool vehicleEnabled)
{
    auto pill = [](const QString &name, const QString &text, QRgb textColor, QRgb fill, qreal gap) {
        return OrderHeaderChip{name, text, QColor::fromRgba(textColor), QColor::fromRgba(fill), false, gap};
    };
    QList<OrderHeaderChip> chips;
    if (task.value(u"isInner"_s).toBool() && vehicleEnabled) {
        OrderHeaderChip vehicle = pill(u"vehicleChip"_s, u"可车送"_s, 0xFF0855F2, 0xFFE2ECFE, 4.5);
        vehicle.struck = integerOf(task.value(u"notAutoDispatchTo"_s)) == 1;
        chips.append(vehicle);
    }
    if (task.value(u"isPackaged"_s).toBool() && integerOf(task.value(u"taskStatus"_s)) == 0)
        chips.append(pill(u"scannedChip"_s, u"已扫码"_s, 0xFF01B556, 0xFFDAF8EE, 5 + 4.5));
    // The 5 points before the third chip stand whether or not the second shows.
    if (integerOf(task.value(u"preDispatchType"_s)) == 1)
        chips.append(pill(u"preDispatchChip"_s, u"预派"_s, 0xFFF24023, 0xFFFEF1EA, 5 + 4.5));
    return chips;
}

QList<OrderBodyChip> OrderCard::bodyChips(const QVariantMap &task)
{
    QList<OrderBodyChip> chips;
    const QString goods = goodsText(task.value(u"cargoNum"_s), task.value(u"cargoWeight"_s));
    if (!goods.isEmpty())
        chips.append(chip(u"goodsChip"_s, goods, 0xFFF4800E, 0xFFFEF4DD, 0xFFF88C38));
    const QVariant cargoSpace = task.value(u"cargoSpace"_s);
    if (integerOf(task.value(u"taskType"_s)) != 3 && cargoSpace.typeId() == QMetaType::QString)
        chips.append(
            chip(u"cargoSpaceChip"_s, u"货位"_s + cargoSpace.toString(), 0xFF03AD87, 0xFFE0F7EE, 0xFF09C182));
    if (hasFinishTime(task.value(u"orderFinishTime"_s))) {
        const QVariant rider = task.value(u"riderName"_s);
        const QString riderName = rider.typeId() == QMetaType::QString ? rider.toString() : u"未知"_s;
        switch (integerOf(task.value(u"deliveryType"_s)).value_or(-1)) {
        case 2:
            chips.append(
                chip(u"spillOverChip"_s, u"外溢 "_s + riderName, 0xFFFFB400, 0xFFFCEEAA, 0xFFFFB400));
            break;
        case 0:
            chips.append(chip(u"riderChip"_s, u"骑手 "_s + riderName, 0xFF0855F2, 0xFFE2ECFE, 0xFF0855F2));
            break;
        case 3:
            chips.append(chip(u"selfPickUpChip"_s, u"自提"_s, 0xFF0855F2, 0xFFE2ECFE, 0xFF0855F2));
            break;
        default:
            break;
        }
    }
    const QVariant cabinetIndex = task.value(u"cabinetIndex"_s);
    if (integerOf(cabinetIndex)) {
        const QString vehicle = cabinetVehicleText(task.value(u"vehicleName"_s));
        OrderBodyChip cabinet = chip(u"cabinetChip"_s, vehicle, 0xFF03A2E4, 0xFFDDF4FB, 0xFF60C0E0);
        cabinet.divider = true;
        // Without a vehicle the chip holds its line alone.
        cabinet.tail = vehicle.isEmpty() ? QString() : cabinetBoxText(cabinetIndex);
        chips.append(cabinet);
    }
    return chips;
}

QList<OrderBodyChip> OrderCard::boxChips(const QVariantMap &task)
{
    if (goodsText(task.value(u"cargoNum"_s), task.value(u"cargoWeight"_s)).isEmpty())
        return {};
    QList<OrderBodyChip> chips{chip(u"boxPackagesChip"_s, boxPackagesText(task.value(u"extension"_s)),
                                    0xFFF4800E, 0xFFFEF4DD, 0xFFF88C38)};
    const QVariant vehicle = task.value(u"vehicleName"_s);
    if (vehicle.typeId() == QMetaType::QString)
        chips.append(chip(u"boxVehicleChip"_s, vehicleShortName(vehicle.toString()) + u"车"_s, 0xFF03A2E4,
                          0xFFDDF4FB, 0xFF60C0E0));
    return chips;
}

bool OrderCard::canNavigate(const QVariant &deliveryLocation)
{
    const QVariantMap point = deliveryLocation.toMap();
    auto isNumber = [](const QVariant &value) {
        return value.typeId() == QMetaType::Double || integerOf(value).has_value();
    };
    return isNumber(point.value(u"lat"_s)) && isNumber(point.value(u"lng"_s));
}

void OrderCard::copyAddress(const QString &address, CommonUtil *toasts)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(address);
    if (toasts)
        toasts->showToast(u"拷贝成功"_s, CommonUtil::Gravity::Bottom);
}
