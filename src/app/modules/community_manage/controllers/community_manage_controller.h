#pragma once

#include "app/data/models/community.h"
#include "app/modules/shared/page_controller.h"

#include <QList>
#include <QSet>
#include <QStringList>

// A community group as its card shows it: the name, the butler line (the
// names, or "暂无管家"; and as one text, each name followed by " | "), whether
// it is open, and the names of its communities.
struct CommunityGroupRow
{
    Q_GADGET
    QML_VALUE_TYPE(communityGroupRow)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QStringList butlerLine MEMBER butlerLine)
    Q_PROPERTY(QString butlerText MEMBER butlerText)
    Q_PROPERTY(bool expanded MEMBER expanded)
    Q_PROPERTY(QStringList communities MEMBER communities)

public:
    QString name;
    QStringList butlerLine;
    QString butlerText;
    bool expanded = false;
    QStringList communities;

    friend bool operator==(const CommunityGroupRow &, const CommunityGroupRow &) = default;
};

// The station's community groups with their butlers and communities; the
// butlers of a group are chosen among the ones the server offers.
class CommunityManageController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<CommunityGroupRow> groups READ groupsView NOTIFY groupsChanged)

public:
    static constexpr auto groupsPath = "/shop/community_groups";
    static constexpr auto candidatesPath = "/shop/community_available_butlers";
    static constexpr auto updatePath = "/shop/update_community_group_butlers";

    explicit CommunityManageController(QObject *parent = nullptr);

    [[nodiscard]] const QList<CommunityGroupListItem> &groups() const { return m_groups; }
    [[nodiscard]] const QList<Butlers> &availableButlers() const { return m_availableButlers; }
    [[nodiscard]] QList<CommunityGroupRow> groupsView() const;

    // The names a group's butler line shows, each followed by " | ".
    [[nodiscard]] static QStringList butlerLine(const CommunityGroupListItem &group);
    // The ids joined by "," ("" for none), as the update sends them.
    [[nodiscard]] static QString butlerIdsText(const QList<Butlers> &butlers);

    Q_INVOKABLE void fetchData();
    // Shows or hides the communities of group `row`; kept across reloads.
    Q_INVOKABLE void toggleExpanded(int row);
    // "修改管家": the candidates, then the people sheet with the group's butlers ticked.
    Q_INVOKABLE void bindButler(int row);
    void bindButlerConfirm(qint64 groupId, const QList<Butlers> &chosen);

Q_SIGNALS:
    void groupsChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    QList<CommunityGroupListItem> m_groups;
    QList<Butlers> m_availableButlers;
    // Expanded groups by id, so that a reload keeps them open.
    QSet<qint64> m_expanded;
    BusyGuard m_picking;
};
