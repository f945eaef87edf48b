/*
 * Shows one loader taken from the arguments and forwards calls and role changes to UrlUtil and
 * RoleSwitch. Each action does nothing while the loader lacks the field it needs: a phone number
 * for calls, an id for roles.
 */
#include "loader_detail_controller.h"

#include "app/data/models/record_argument.h"
#include "app/modules/shared/url_util.h"

using namespace Qt::StringLiterals;

LoaderDetailController::LoaderDetailController(QObject *parent) : PageController(parent) {}

void LoaderDetailController::onInit(const QVariantMap &arguments)
{
    // An unreadable argument gives an empty loader, which has neither a phone number nor an id, so
    // every action is off.
    m_loader = recordArgument<RiderModel>(arguments.value(u"loader"_s)).value_or(RiderModel{});
    Q_EMIT loaderChanged();
}

void LoaderDetailController::callLoader()
{
    if (urlUtil() && m_loader.mobile)
        urlUtil()->callWithNum(m_loader.name.value_or(QString()), *m_loader.mobile);
}

void LoaderDetailController::showRoleDrop(QPointF, QSizeF)
{
    if (m_loader.id)
        m_roleSwitch.showRoleDrop(*m_loader.id, m_loader.name.value_or(QString()));
}

void LoaderDetailController::switchRole(int userType)
{
    if (m_loader.id)
        m_roleSwitch.switchRole(*m_loader.id, m_loader.name.value_or(QString()), userType);
}
