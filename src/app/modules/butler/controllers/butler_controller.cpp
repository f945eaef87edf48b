/*
 * Describes the butler list to StatusListController: the list endpoint, the answer's "butlers"
 * key, the detail page with its "butler" argument, and user type 3.
 */
#include "butler_controller.h"

using namespace Qt::StringLiterals;

ButlerController::ButlerController(QObject *parent) : StatusListController(parent) {}

StatusListController::Member ButlerController::member() const
{
    Member m;
    m.path = QString::fromLatin1(path);
    m.listKey = u"butlers"_s;
    m.detailPage = Page::ButlerDetail;
    m.detailArgument = u"butler"_s;
    m.userType = 3;
    return m;
}
