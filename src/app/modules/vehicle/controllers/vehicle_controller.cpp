/*
 * Configures the generic status list for /shop/vehicles, with rows under "vehicles" that open the
 * vehicle detail page. Also supplies the static name and battery formatters that VehicleRow and
 * VehicleDisplay use.
 */
#include "vehicle_controller.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

VehicleController::VehicleController(QObject *parent) : StatusListController(parent) {}

StatusListController::Member VehicleController::member() const
{
    Member m;
    m.path = QString::fromLatin1(path);
    m.listKey = u"vehicles"_s;
    m.detailPage = Page::VehicleDetail;
    m.detailArgument = u"vehicle"_s;
    m.detailController = u"VehicleDetailController"_s;
    m.reloadOnTrue = false;
    return m;
}

// lastIndexOf gives -1 when there is no "-", so mid(0) keeps the whole name. For example, "A-B-12"
// gives "12".
QString VehicleController::shortName(const QVariant &name)
{
    const QString text = name.toString();
    return text.mid(text.lastIndexOf(u'-') + 1);
}

// The value is floored before the division. 59.9 gives floor(59 / 30) = 1, which is middle, and 60
// gives 2, which is full. An absent value reads as 0, which is low, and a negative one lands below
// 0, which is full.
QString VehicleController::getBatteryVAssetImage(const QVariant &battery)
{
    const double value = battery.isValid() ? battery.toDouble() : 0;
    const double level = std::floor(std::floor(value) / 30);
    if (level == 0)
        return u"assets/images/battery_low.svg"_s;
    if (level == 1)
        return u"assets/images/battery_middle.svg"_s;
    return u"assets/images/battery_full.svg"_s;
}

QString VehicleController::batteryText(const QVariant &battery)
{
    const double value = battery.isValid() && std::isfinite(battery.toDouble()) ? battery.toDouble() : 0;
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text + u'%';
}
