/*
 * Adapts the shared status list to loaders and places a call to a listed loader.
 */
#include "loader_controller.h"

#include "app/modules/shared/url_util.h"

using namespace Qt::StringLiterals;

LoaderController::LoaderController(QObject *parent) : StatusListController(parent) {}

// Loaders come from the loaders key, open the loader detail page with argument loader, and use
// user type 2.
StatusListController::Member LoaderController::member() const
{
    Member m;
    m.path = QString::fromLatin1(path);
    m.listKey = u"loaders"_s;
    m.detailPage = Page::LoaderDetail;
    m.detailArgument = u"loader"_s;
    m.userType = 2;
    return m;
}

void LoaderController::callLoader(int row)
{
    // Without a parsed record, a phone number or UrlUtil, the tap does nothing.
    const auto loader = sharedRecord<RiderModel>(currentList()->handle(row));
    if (loader && loader->mobile && urlUtil())
        urlUtil()->callWithNum(loader->name.value_or(QString()), *loader->mobile);
}
