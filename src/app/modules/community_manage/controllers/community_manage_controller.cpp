/*
 * Lists the station's community groups and edits which butlers each group has. fetchData replaces
 * the groups, and groupsView turns each one into a card row, reading the open state from
 * m_expanded. m_expanded is keyed by group id, so reloads keep it. bindButler loads the candidate
 * butlers and opens the people picker with the group's current butlers ticked. bindButlerConfirm
 * posts the chosen ids and reloads the groups.
 */
#include "community_manage_controller.h"

#include "app/modules/shared/dialog_util.h"
#include "app/utils/http_util.h"

#include <QPointer>

using namespace Qt::StringLiterals;

CommunityManageController::CommunityManageController(QObject *parent) : PageController(parent) {}

void CommunityManageController::onInit(const QVariantMap &)
{
    fetchData();
}

QStringList CommunityManageController::butlerLine(const CommunityGroupListItem &group)
{
    QStringList names;
    // A group without a butler list counts as having none.
    for (const Butlers &butler : group.butlers.value_or(QList<Butlers>{}))
        names.append(butler.name.value_or(QString()));
    // The placeholder takes the place of names, so the line is never empty.
    if (names.isEmpty())
        names.append(u"暂无管家"_s);
    return names;
}

QString CommunityManageController::butlerIdsText(const QList<Butlers> &butlers)
{
    QStringList ids;
    // Butlers without an id are skipped: ids 3 and 7 give "3,7", and none gives "".
    for (const Butlers &butler : butlers) {
        if (butler.id)
            ids.append(QString::number(*butler.id));
    }
    return ids.join(u',');
}

QList<CommunityGroupRow> CommunityManageController::groupsView() const
{
    QList<CommunityGroupRow> rows;
    rows.reserve(m_groups.size());
    for (const CommunityGroupListItem &group : m_groups) {
        CommunityGroupRow row;
        row.name = group.name.value_or(QString());
        row.butlerLine = butlerLine(group);
        for (const QString &name : std::as_const(row.butlerLine))
            row.butlerText += name + u" | "_s;
        // A group without an id is never shown open.
        row.expanded = group.id && m_expanded.contains(*group.id);
        for (const Communities &community : group.communities.value_or(QList<Communities>{}))
            row.communities.append(community.name.value_or(QString()));
        rows.append(std::move(row));
    }
    return rows;
}

void CommunityManageController::fetchData()
{
    HttpUtil(api()).post(QString::fromLatin1(groupsPath), {}, this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             // The whole list is replaced, while m_expanded is left alone, so
                             // groups open before the reload stay open.
                             m_groups = Records::listFrom<CommunityGroupListItem>(
                                 answer->json(u"communityGroupList"_s));
                             Q_EMIT groupsChanged();
                         },
                         {.useLoading = true});
}

void CommunityManageController::toggleExpanded(int row)
{
    // Rows out of range and groups without an id are ignored.
    if (row < 0 || row >= m_groups.size() || !m_groups.at(row).id)
        return;
    const qint64 id = *m_groups.at(row).id;
    // remove returns false when the id is absent, so one call flips the group open or shut.
    if (!m_expanded.remove(id))
        m_expanded.insert(id);
    Q_EMIT groupsChanged();
}

void CommunityManageController::bindButler(int row)
{
    // A second tap while the candidates are asked for would open a second picker.
    if (row < 0 || row >= m_groups.size() || !m_picking.take())
        return;
    // Copied, so the answer uses the group as it was at the tap even if a reload replaces m_groups
    // meanwhile.
    const CommunityGroupListItem group = m_groups.at(row);
    HttpUtil(api()).post(
        QString::fromLatin1(candidatesPath), {}, this,
        [this, group](const HttpUtil::Answer &answer) {
            // Released before the success check, so a failed request can be tried again.
            m_picking.release();
            if (!HttpUtil::succeeded(answer))
                return;
            m_availableButlers = Records::listFrom<Butlers>(answer->json(u"communityGroupButlers"_s));
            // A butler of the group whom the server no longer offers stays unticked.
            QList<qint64> selected;
            for (const Butlers &butler : group.butlers.value_or(QList<Butlers>{})) {
                if (butler.id)
                    selected.append(*butler.id);
            }
            // A group without an id is sent as 0.
            const qint64 groupId = group.id.value_or(0);
            DialogUtil::showSelectPeople(
                navigator(),
                [self = QPointer(this), groupId](const QList<Butlers> &chosen) {
                    if (self)
                        self->bindButlerConfirm(groupId, chosen);
                },
                [self = QPointer(this)] { return self ? self->m_availableButlers : QList<Butlers>{}; },
                selected);
        },
        {.useLoading = true});
}

void CommunityManageController::bindButlerConfirm(qint64 groupId, const QList<Butlers> &chosen)
{
    // An empty choice sends butlerIds as "".
    HttpUtil(api()).post(QString::fromLatin1(updatePath),
                         {{u"groupId"_s, groupId}, {u"butlerIds"_s, butlerIdsText(chosen)}}, this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             // On success the groups are reloaded so the cards show the new
                             // butlers.
                             fetchData();
                             toast(u"操作完成"_s);
                         },
                         {.useLoading = true});
}
