/*
 * Gives StatusListController the rider list's endpoint, answer key, detail page, the name of its
 * argument and user type 1.
 */
#include "rider_controller.h"

using namespace Qt::StringLiterals;

RiderController::RiderController(QObject *parent) : StatusListController(parent) {}

StatusListController::Member RiderController::member() const
{
    Member m;
    m.path = QString::fromLatin1(path);
    m.listKey = u"riders"_s;
    m.detailPage = Page::RiderDetailWithMap;
    m.detailArgument = u"rider"_s;
    m.userType = 1;
    return m;
}
