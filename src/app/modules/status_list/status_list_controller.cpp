/*
 * Implements the shared working and resting lists. Each load posts the current filter to the
 * subclass's path, updates the online and offline counts, and replaces the rows of that filter's
 * own list, so answers for the two filters never mix. Tickets kept per filter drop answers
 * overtaken by a newer load, and the load state follows only answers for the filter on screen.
 * Subclasses supply the path, the row parsing and the row view through member(), rows() and
 * view().
 */
#include "status_list_controller.h"

#include "app/modules/shared/role_switch.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

StatusListController::StatusListController(QObject *parent)
    : PageController(parent),
      m_working(new StatusListModel([this](const QVariant &handle) { return view(handle); }, this)),
      m_resting(new StatusListModel([this](const QVariant &handle) { return view(handle); }, this))
{
    // The name follows whoever is signed in.
    connect(this, &PageController::servicesChanged, this, [this] {
        // Dropping the old connection first keeps a replaced user service from still firing
        // shopNameChanged.
        disconnect(m_userConnection);
        if (userService())
            m_userConnection = connect(userService(), &UserService::currentUserChanged, this,
                                       &StatusListController::shopNameChanged);
        Q_EMIT shopNameChanged();
    });
    connect(RoleSwitch::switches(), &RoleSwitches::switched, this, [this](qint64, int userType) {
        // A role switch reloads as a pull-refresh, keeping the rows on screen. It does so only
        // after start, and only when the switched type is this list's non-zero role.
        if (isStarted() && userType != 0 && userType == member().userType)
            fetchData(true);
    });
}

QString StatusListController::shopName() const
{
    const auto user = userService() ? userService()->currentUser() : std::nullopt;
    return user && user->shopName ? *user->shopName : u" "_s;
}

void StatusListController::onInit(const QVariantMap &)
{
    fetchData(false);
}

void StatusListController::fetchData(bool isPullRefresh)
{
    if (!isPullRefresh)
        setLoadState(LoadState::Loading);
    const int requested = m_status;
    const AnswerTickets::Ticket request = m_tickets.issue(requested);
    HttpUtil(api()).post(member().path, {{u"status"_s, requested}}, this,
                         [this, requested, request](const HttpUtil::Answer &answer) {
                             // A later load of the same filter has been asked for: its answer decides.
                             if (!m_tickets.isLatest(requested, request))
                                 return;
                             // The user may have swiped to the other filter meanwhile. That
                             // filter's list and the counts still update, but the load state is
                             // left to the visible filter.
                             const bool shown = requested == m_status;
                             if (!HttpUtil::succeeded(answer)) {
                                 if (shown)
                                     setLoadState(LoadState::Error);
                                 return;
                             }
                             const int online = answer->value(u"onlineCount"_s).toInt();
                             const int offline = answer->value(u"offlineCount"_s).toInt();
                             if (online != m_onlineCount || offline != m_offlineCount) {
                                 m_onlineCount = online;
                                 m_offlineCount = offline;
                                 Q_EMIT countsChanged();
                             }
                             list(requested)->replace(rows(answer->json(member().listKey).toArray()));
                             if (shown)
                                 setLoadState(LoadState::Success);
                         });
}

void StatusListController::onPageChanged(int index)
{
    // The swipe view reports its first page while it is built, before start()
    // loads that filter: only a real change of filter loads.
    const int status = index == 0 ? Online : Offline;
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
    fetchData(false);
}

void StatusListController::openDetail(int row)
{
    const QVariant handle = currentList()->handle(row);
    if (!handle.isValid() || !navigator())
        return;
    const Member m = member();
    if (!m.detailController.isEmpty() && container())
        container()->remove(m.detailController);
    Navigator::ResultHandler reload;
    if (m.reloadOnTrue) {
        // The handler holds a QPointer, so a result that returns after this controller is gone
        // reloads nothing.
        reload = [self = QPointer(this)](const QVariant &result) {
            if (self && Navigator::isTrue(result))
                self->fetchData(false);
        };
    }
    navigator()->to(m.detailPage, {{m.detailArgument, handle}}, std::move(reload));
}

void StatusListController::openSettings()
{
    if (navigator())
        navigator()->to(Page::SettingPage);
}

void StatusListController::setLoadState(LoadState::State state)
{
    // An unchanged state emits nothing.
    if (m_loadState == state)
        return;
    m_loadState = state;
    Q_EMIT loadStateChanged();
}
