#include "butler_controller.h"

using namespace Qt::StringLiterals;

ButlerController::ButlerController(QObject *parent) : RecordListController<RiderModel>(parent) {}

StatusListController::Member ButlerController::member() const
{
    Member m;
    m.path = u"/shop/butlers"_s;
    m.listKey = u"butlers"_s;
    m.detailPage = Page::ButlerDetail;
    m.detailArgument = u"butler"_s;
    m.userType = 3;
    return m;
}
