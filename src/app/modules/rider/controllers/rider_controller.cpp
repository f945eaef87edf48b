#include "rider_controller.h"

using namespace Qt::StringLiterals;

RiderController::RiderController(QObject *parent) : RecordListController<RiderModel>(parent) {}

StatusListController::Member RiderController::member() const
{
    Member m;
    m.path = u"/shop/riders"_s;
    m.listKey = u"riders"_s;
    m.detailView = u"RiderDetailWithMapView"_s;
    m.detailArgument = u"rider"_s;
    return m;
}
