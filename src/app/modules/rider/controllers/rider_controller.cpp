#include "rider_controller.h"

using namespace Qt::StringLiterals;

RiderController::RiderController(QObject *parent) : RecordListController<RiderModel>(parent) {}

StatusListController::Member RiderController::member() const
{
    Member m;
    m.path = u"/shop/riders"_s;
    m.listKey = u"riders"_s;
    m.detailPage = Page::RiderDetailWithMap;
    m.detailArgument = u"rider"_s;
    m.userType = 1;
    return m;
}
