/*
 * Shows one butler's communities against the station's full list. onInit takes the butler from the
 * page arguments, then loads the station list and, only after that succeeds, the butler's own
 * list. Both requests send the same userId field. Both raise communitiesChanged, which refreshes
 * the summary counts and the name list.
 */
#include "communities_controller.h"

#include "app/data/models/record_argument.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

CommunitiesController::CommunitiesController(QObject *parent) : PageController(parent) {}

void CommunitiesController::onInit(const QVariantMap &arguments)
{
    // A missing or unreadable butler argument leaves a default RiderModel with no id or name.
    m_butler = recordArgument<RiderModel>(arguments.value(u"butler"_s)).value_or(RiderModel{});
    Q_EMIT butlerChanged();
    loadCommunities();
}

QString CommunitiesController::summary() const
{
    // Both counts come straight from the lists, so each reads 0 until its load succeeds.
    return u"共%1社区 当前负责%2个社区"_s.arg(m_communities.size()).arg(m_butlerCommunities.size());
}

QStringList CommunitiesController::butlerCommunityNames() const
{
    QStringList names;
    names.reserve(m_butlerCommunities.size());
    for (const Community &community : m_butlerCommunities)
        names.append(community.name.value_or(QString()));
    return names;
}

QVariantMap CommunitiesController::butlerField() const
{
    // Without a butler id, the key is still sent, with a null value.
    return {{u"userId"_s, m_butler.id ? QVariant(*m_butler.id) : QVariant()}};
}

void CommunitiesController::loadCommunities()
{
    HttpUtil(api()).post(QString::fromLatin1(allPath), butlerField(), this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             m_communities = Records::listFrom<Community>(answer->json(u"communities"_s));
                             Q_EMIT communitiesChanged();
                             // The loads are chained here, so a failed station load also skips the
                             // butler's list.
                             loadSelectedCommunities();
                         },
                         {.useLoading = true});
}

void CommunitiesController::loadSelectedCommunities()
{
    HttpUtil(api()).post(QString::fromLatin1(butlerPath), butlerField(), this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             m_butlerCommunities =
                                 Records::listFrom<Community>(answer->json(u"communities"_s));
                             Q_EMIT communitiesChanged();
                         },
                         {.useLoading = true});
}
