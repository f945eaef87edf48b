/*
 * Checks how the community records and InnerShopModel read JSON: fields without a default stay
 * absent, list fields drop null elements, and numbers are taken as given. Each case reads a
 * fixture with fromJson or Records::listFrom, then looks at the optional fields or at the map from
 * Records::toVariant.
 */
#include "app/data/models/community.h"
#include "app/data/models/inner_shop_model.h"
#include "support/json_fixture.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;
using JsonFixture::object;

class TstCommunity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectsHaveNoDefaults();
    void groupLists();
    void butlerStateIsNotChecked();
};

void TstCommunity::emptyObjectsHaveNoDefaults()
{
    // An empty object must give an empty variant map for every type, so none of these records
    // fills in a default, which would show up as a key.
    QVERIFY(Records::toVariant(Community::fromJson({})).isEmpty());
    QVERIFY(Records::toVariant(Communities::fromJson({})).isEmpty());
    QVERIFY(Records::toVariant(Butlers::fromJson({})).isEmpty());
    QVERIFY(Records::toVariant(CommunityGroupListItem::fromJson({})).isEmpty());
    QVERIFY(Records::toVariant(InnerShopModel::fromJson({})).isEmpty());
    // The second shop gives its id as the text "32", not a number, so that id stays absent while
    // the shop itself is still kept, making two.
    const QList<InnerShopModel> shops = Records::listFrom<InnerShopModel>(
        object(R"({"innerShops": [{"id": 31, "name": "望京站"}, {"id": "32"}]})").value("innerShops"_L1));
    QCOMPARE(shops.size(), 2);
    QCOMPARE(shops.at(0).name, std::optional<QString>(u"望京站"_s));
    QVERIFY(!shops.at(1).id);
}

void TstCommunity::groupLists()
{
    // Missing list keys leave both lists absent, while empty arrays give lists that are present
    // but empty.
    const CommunityGroupListItem bare = CommunityGroupListItem::fromJson(object(R"({"id": 2})"));
    QVERIFY(!bare.butlers && !bare.communities);
    const CommunityGroupListItem empty =
        CommunityGroupListItem::fromJson(object(R"({"butlers": [], "communities": []})"));
    QCOMPARE(empty.butlers, std::optional<QList<Butlers>>(QList<Butlers>()));
    QCOMPARE(empty.communities, std::optional<QList<Communities>>(QList<Communities>()));

    // The null butler is dropped, so three elements become two and the one with id 6 moves to
    // index 1.
    const CommunityGroupListItem group = CommunityGroupListItem::fromJson(object(R"({"id": 1, "name": "一组",
        "butlers": [{"id": 5, "name": "韩梅梅"}, null, {"id": 6}], "communities": [{"id": 11, "name": "望京西园"}]})"));
    QCOMPARE(group.butlers->size(), 2);
    QCOMPARE(group.butlers->at(1).id, std::optional<qint64>(6));
    QCOMPARE(group.communities->at(0).name, std::optional<QString>(u"望京西园"_s));
    const QVariantMap view = Records::toVariant(group);
    QCOMPARE(view.value(u"butlers"_s).toList().at(0).toMap().value(u"name"_s), QVariant(u"韩梅梅"_s));
}

void TstCommunity::butlerStateIsNotChecked()
{
    // 7 is kept as it is: workingState is not checked against a set of known states.
    QCOMPARE(Butlers::fromJson(object(R"({"workingState": 7})")).workingState, std::optional<qint64>(7));
}

STATION_TEST_MAIN(TstCommunity)
#include "tst_community.moc"
