#include "app/widgets/order_card.h"
#include "app/widgets/widget_test_host.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

// An order card inside a tappable row, as every list and the order board
// draw it: the card's own gestures are the only ones that act.
class TstCardGestures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void innerGestureWins();
};

void TstCardGestures::innerGestureWins()
{
    TestApp app;
    WidgetTestHost host;
    QVERIFY(host.load(R"(
Item {
    id: row
    width: 390; height: 200
    property int opened: 0
    property orderCardContent order
    TapHandler { onTapped: row.opened++ }
    CommonItemBody {
        objectName: "card"
        onTapped: row.opened++
        width: parent.width
        card: row.order
    }
})",
                      {390, 200}));
    const QByteArray order = R"({"deliveryAddress": "北京市朝阳区望京街道阜通东大街6号方恒国际中心A座",
                                 "distance": 1200, "deliveryLocation": {"lat": 39.99, "lng": 116.48}})";
    host.root()->setProperty("order", QVariant::fromValue(OrderCard::contentOf(
                                          TaskModel::fromJson(QJsonDocument::fromJson(order).object()))));
    QVERIFY(host.nextFrame());
    QQuickItem *nav = host.find(u"navButton"_s);
    QQuickItem *address = host.find(u"address"_s);
    QVERIFY(nav && address);

    // A tap on the navigation button offers the maps and opens nothing else.
    const int entries = app.navigator.depth();
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(nav));
    QTRY_COMPARE(app.navigator.depth(), entries + 1);
    QTest::qWait(50); // a time under test: nothing else opens within it
    QCOMPARE(host.root()->property("opened").toInt(), 0);
    app.navigator.remove(app.navigator.entries().last().id);

    // A long press on the address copies it and opens nothing on release.
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, host.centreOf(address));
    QTRY_COMPARE(app.toasts, QStringList{u"拷贝成功"_s});
    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, host.centreOf(address));
    QTest::qWait(50); // a time under test: nothing opens within it
    QCOMPARE(host.root()->property("opened").toInt(), 0);

    // A plain tap on the address reaches the row through the card.
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(address));
    QTRY_COMPARE(host.root()->property("opened").toInt(), 1);
    QCOMPARE(app.navigator.depth(), entries);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstCardGestures)
#include "tst_card_gestures.moc"
