#include "loader_controller.h"

using namespace Qt::StringLiterals;

LoaderController::LoaderController(QObject *parent) : RecordListController<RiderModel>(parent) {}

StatusListController::Member LoaderController::member() const
{
    Member m;
    m.path = u"/shop/loaders"_s;
    m.listKey = u"loaders"_s;
    m.detailView = u"LoaderDetailView"_s;
    m.detailArgument = u"loader"_s;
    return m;
}
