#include "app/modules/shared/page_controller.h"
#include "app/utils/http_util.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A page controller that counts its moments and the frames rendered before its ready step.
class ReadyProbe : public PageController
{
    Q_OBJECT

public:
    int inits = 0;
    int readies = 0;
    int framesAtReady = -1;
    const int *frames = nullptr;

protected:
    void onInit(const QVariantMap &) override { ++inits; }
    void onReady() override
    {
        ++readies;
        framesAtReady = frames ? *frames : -1;
    }
};

// A page's button as every page guards it: a tap sends unless its request is in flight.
class TapProbe : public PageController
{
    Q_OBJECT

public:
    static constexpr auto path = "/probe/send";

    int changes = 0;
    int answers = 0;
    BusyGuard sending{[this] { ++changes; }};

    void tap()
    {
        if (!sending.take())
            return;
        HttpUtil(api()).post(QString::fromLatin1(path), {}, this, [this](const HttpUtil::Answer &) {
            sending.release();
            ++answers;
        });
    }
};

// A page as every view is written: it makes its controller and starts it; a
// second controller that nobody starts stands for one the container refused.
constexpr auto pageQml = R"(
import QtQuick
import Station
import PageBaseTest

StationPage {
    id: root
    property int readySignals: 0
    property bool drawnAtReady: false
    readonly property ReadyProbe controller: own
    readonly property ReadyProbe refused: other
    ReadyProbe { id: own }
    ReadyProbe { id: other }
    Component.onCompleted: own.start(root.arguments)
    onReady: {
        ++readySignals
        drawnAtReady = drawn
    }
}
)";

} // namespace

class TstPageController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readyRunsOnceAfterTheFirstFrame();
    void readyWaitsForStart();
    void ticketTellsTwoRequestsForTheSameValueApart();
    void guardIgnoresRepeatedTapsUntilTheAnswer_data();
    void guardIgnoresRepeatedTapsUntilTheAnswer();
};

void TstPageController::initTestCase()
{
    qmlRegisterType<ReadyProbe>("PageBaseTest", 1, 0, "ReadyProbe");
}

void TstPageController::readyRunsOnceAfterTheFirstFrame()
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData(pageQml, QUrl());
    QScopedPointer<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    auto *probe = page->property("controller").value<ReadyProbe *>();
    auto *refused = page->property("refused").value<ReadyProbe *>();
    QVERIFY(probe && refused);
    QCOMPARE(probe->inits, 1);

    // Built, started, but not yet in a window: nothing is drawn, nothing is ready.
    QCoreApplication::processEvents();
    QCOMPARE(probe->readies, 0);
    QCOMPARE(page->property("readySignals").toInt(), 0);

    QQuickWindow window;
    window.resize(200, 200);
    // Counted as rendered, before the swap: a frame counted here is on its way to the screen.
    int frames = 0;
    connect(
        &window, &QQuickWindow::afterRendering, this, [&frames] { ++frames; }, Qt::DirectConnection);
    probe->frames = &frames;
    window.show();
    qobject_cast<QQuickItem *>(page.data())->setParentItem(window.contentItem());
    QTRY_COMPARE(probe->readies, 1);
    QVERIFY(probe->framesAtReady >= 1);
    QCOMPARE(page->property("readySignals").toInt(), 1);
    QVERIFY(page->property("drawnAtReady").toBool());

    // Later frames ready nothing again; a controller the page did not start is never readied.
    const int shown = frames;
    window.update();
    QTRY_VERIFY(frames > shown);
    window.update();
    QTRY_VERIFY(frames > shown + 1);
    QCOMPARE(probe->readies, 1);
    QCOMPARE(page->property("readySignals").toInt(), 1);
    QCOMPARE(refused->readies, 0);
}

void TstPageController::readyWaitsForStart()
{
    ReadyProbe probe;
    probe.ready();
    QCOMPARE(probe.readies, 0);
    probe.start();
    QCOMPARE(probe.readies, 0);
    probe.ready();
    probe.ready();
    QCOMPARE(probe.inits, 1);
    QCOMPARE(probe.readies, 1);
}

void TstPageController::ticketTellsTwoRequestsForTheSameValueApart()
{
    enum { List, Detail };
    AnswerTickets tickets;
    // The same list asked for twice: only the second answer applies, whichever comes first.
    const AnswerTickets::Ticket first = tickets.issue(List);
    const AnswerTickets::Ticket second = tickets.issue(List);
    QVERIFY(!tickets.isLatest(List, first));
    QVERIFY(tickets.isLatest(List, second));

    // Kinds are apart: a detail load leaves the list's answer standing, and a next
    // page joins the list load it continues.
    const AnswerTickets::Ticket detail = tickets.issue(Detail);
    QVERIFY(tickets.isLatest(List, second));
    QVERIFY(tickets.isLatest(Detail, detail));
    QCOMPARE(tickets.latest(List), second);

    // Dropped: every answer of the kind on its way is late.
    tickets.drop(List);
    QVERIFY(!tickets.isLatest(List, second));
    QVERIFY(tickets.isLatest(Detail, detail));
}

void TstPageController::guardIgnoresRepeatedTapsUntilTheAnswer_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::newRow("answered") << ApiAnswer::ok().after(100);
    QTest::newRow("refused") << ApiAnswer::code(1, u"不行"_s).after(100);
    QTest::newRow("server error") << ApiAnswer::http(500).after(100);
}

void TstPageController::guardIgnoresRepeatedTapsUntilTheAnswer()
{
    QFETCH(ApiAnswer, answer);
    TestApp app;
    app.api.on(QString::fromLatin1(TapProbe::path), answer);
    TapProbe probe;
    app.wire(probe);
    probe.tap();
    probe.tap();
    QVERIFY(probe.sending.isBusy());
    QCOMPARE(probe.changes, 1);
    QTRY_COMPARE(probe.answers, 1);
    QCOMPARE(app.api.count(QString::fromLatin1(TapProbe::path)), 1);
    QVERIFY(!probe.sending.isBusy());
    QCOMPARE(probe.changes, 2);

    // Released, whatever the outcome: the next tap sends.
    probe.tap();
    QVERIFY(app.api.waitFor(QString::fromLatin1(TapProbe::path), 2));
    QTRY_COMPARE(probe.answers, 2);
}

STATION_TEST_MAIN(TstPageController)
#include "tst_page_controller.moc"
