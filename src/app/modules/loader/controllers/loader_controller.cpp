#include "loader_controller.h"

#include "app/utils/url_util.h"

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

void LoaderController::callLoader(int row)
{
    const auto loader = sharedRecord<RiderModel>(currentList()->handle(row));
    if (loader && loader->mobile)
        UrlUtil::callWithNum(loader->name.value_or(QString()), *loader->mobile);
}
