/*
 * Drives a staff member's role change: showRoleDrop opens a sheet of role titles, a picked row
 * becomes user type row + 1 for switchRole, whose confirmation dialog leads to send, which posts
 * the new type. Each callback holds a QPointer, so a tap after this object is gone does nothing. A
 * success is announced on the shared RoleSwitches hub before the page closes with true.
 */
#include "app/modules/shared/role_switch.h"

#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/page_controller.h"
#include "app/utils/common_util.h"
#include "app/utils/http_util.h"

#include <QPointer>

using namespace Qt::StringLiterals;

RoleSwitch::RoleSwitch(PageController *page) : QObject(page), m_page(page) {}

RoleSwitches *RoleSwitch::switches()
{
    // One hub for the whole program, made on the first call; every RoleSwitch emits on it.
    static RoleSwitches hub;
    return &hub;
}

QStringList RoleSwitch::roleTitles()
{
    return {u"骑手"_s, u"装货"_s, u"管家"_s};
}

QString RoleSwitch::roleName(int userType)
{
    static const QStringList names{u"骑手"_s, u"装货人员"_s, u"管家"_s};
    // QStringList::value gives an empty string outside 0 to 2, so type 0 or 4 yields "", which
    // switchRole takes as unknown.
    return names.value(userType - 1);
}

void RoleSwitch::showRoleDrop(qint64 userId, const QString &name)
{
    DialogUtil::showCommonSheet(m_page->navigator(), roleTitles(),
                                [self = QPointer(this), userId, name](int row) {
                                    if (self)
                                        self->switchRole(userId, name, row + 1);
                                });
}

void RoleSwitch::switchRole(qint64 userId, const QString &name, int userType)
{
    if (roleName(userType).isEmpty())
        return;
    DialogUtil::Options options;
    options.content = u"确认将"_s + name + u"身份转为"_s + roleName(userType) + u"么?"_s;
    options.onConfirm = [self = QPointer(this), userId, userType] {
        if (self)
            self->send(userId, userType);
    };
    DialogUtil::showDialog(m_page->navigator(), u"提示"_s, std::move(options));
}

void RoleSwitch::send(qint64 userId, int userType)
{
    // A second confirmation while the first runs, or after it succeeded, would
    // switch twice and close whatever lies under this page.
    if (m_switched || !m_sending.take())
        return;
    HttpUtil(m_page->api())
        .post(QString::fromLatin1(path), {{u"userId"_s, userId}, {u"userType"_s, userType}}, this,
              [this, userId, userType](const HttpUtil::Answer &answer) {
                  // The guard is freed on failure as well, so a refused switch can be confirmed
                  // again; only m_switched blocks a repeat after success.
                  m_sending.release();
                  if (!HttpUtil::succeeded(answer))
                      return;
                  m_switched = true;
                  Q_EMIT switches()->switched(userId, userType);
                  if (m_page->commonUtil())
                      m_page->commonUtil()->showToast(u"转换成功"_s);
                  m_page->close(true);
              },
              {.useLoading = true});
}
