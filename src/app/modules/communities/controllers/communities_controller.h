#pragma once

#include "app/data/models/community.h"
#include "app/data/models/rider_model.h"
#include "app/modules/shared/page_controller.h"

#include <QList>
#include <QStringList>

// The communities one butler is responsible for, under the station's count.
// Only shows; changes nothing on the server.
class CommunitiesController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString butlerName READ butlerName NOTIFY butlerChanged)
    // "共12社区 当前负责3个社区".
    Q_PROPERTY(QString summary READ summary NOTIFY communitiesChanged)
    // The names of the butler's communities.
    Q_PROPERTY(QStringList butlerCommunities READ butlerCommunityNames NOTIFY communitiesChanged)

public:
    static constexpr auto allPath = "/shop/communities";
    static constexpr auto butlerPath = "/user/communities";

    explicit CommunitiesController(QObject *parent = nullptr);

    [[nodiscard]] const RiderModel &butler() const { return m_butler; }
    [[nodiscard]] QString butlerName() const { return m_butler.name.value_or(QString()); }
    [[nodiscard]] const QList<Community> &communities() const { return m_communities; }
    [[nodiscard]] const QList<Community> &butlerCommunities() const { return m_butlerCommunities; }
    [[nodiscard]] QStringList butlerCommunityNames() const;
    [[nodiscard]] QString summary() const;

    // The station's communities, then (after a success) the butler's.
    Q_INVOKABLE void loadCommunities();
    Q_INVOKABLE void loadSelectedCommunities();

Q_SIGNALS:
    void butlerChanged();
    void communitiesChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    [[nodiscard]] QVariantMap butlerField() const;

    RiderModel m_butler;
    QList<Community> m_communities;
    QList<Community> m_butlerCommunities;
};
