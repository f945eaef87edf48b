/*
 * Exercises CommonUtil: MD5 digests, the toast and loading-overlay state it exposes, the QML
 * LoadingOverlayHost that draws that state, and saving a downloaded image into a PhotoAlbum. init
 * and cleanup give each test function a fresh AppContext and CommonUtil, the context pointing at
 * the util, and cleanup releases them in reverse order. The QML tests attach the context to a
 * QQmlEngine so the host item reads the same util the test drives, then check geometry and that
 * taps pass through the overlay and the toast to the page underneath. The image tests serve
 * answers from an ApiFixture and count files left in a temporary album folder and toasts emitted.
 */
#include "app/app_context.h"
#include "app/utils/common_util.h"
#include "platform/device/photo_album.h"
#include "platform/device/safe_area.h"
#include "support/api_fixture.h"
#include "support/test_base.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TstCommonUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void md5_data();
    void md5();
    void toastShowsForASecond();
    void emptyToastShowsNothing();
    void loadingShowsOnce();
    void overlayLetsTouchesThrough();
    void saveNetworkImage_data();
    void saveNetworkImage();
    void saveNetworkImageRefusesOtherSchemes();
    void markupInAToastFetchesNothing();

private:
    // Recreated by init for every test function, so a visible toast or overlay never carries over
    // from one test to the next.
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<CommonUtil> m_util;
};

void TstCommonUtil::init()
{
    m_context = std::make_unique<AppContext>();
    m_util = std::make_unique<CommonUtil>();
    // Registered with the context so QML attached through AppContext::attach drives this very
    // instance.
    m_context->setCommonUtil(m_util.get());
}

void TstCommonUtil::cleanup()
{
    m_util.reset();
    m_context.reset();
}

void TstCommonUtil::md5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << QString() << u"d41d8cd98f00b204e9800998ecf8427e"_s;
    QTest::newRow("abc") << u"abc"_s << u"900150983cd24fb0d6963f7d28e17f72"_s;
    QTest::newRow("sentence") << u"The quick brown fox jumps over the lazy dog"_s
                              << u"9e107d9d372bb6826bd81d3542a419d6"_s;
    // Non-ASCII text is hashed as its UTF-8 bytes, so the expected digest holds only for that
    // encoding.
    QTest::newRow("utf-8 bytes") << u"岚犇站长"_s << u"d45f5a85b6659c3f537585b4fc90c403"_s;
    QTest::newRow("day and cabinet value") << u"20240503123456"_s << u"0d2c68d71a1dc4c19ee1577b0813ebee"_s;
}

void TstCommonUtil::md5()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    // generateMd5 is static; the expected values are 32 lower-case hex characters.
    QCOMPARE(CommonUtil::generateMd5(text), digest);
}

void TstCommonUtil::toastShowsForASecond()
{
    QSignalSpy shown(m_util.get(), &CommonUtil::toastShown);
    m_util->showToast(u"拷贝成功"_s, CommonUtil::Gravity::Bottom);
    QVERIFY(m_util->toastVisible());
    QCOMPARE(m_util->toastText(), u"拷贝成功"_s);
    QCOMPARE(m_util->toastGravity(), CommonUtil::Gravity::Bottom);
    // Exactly one toastShown emission for one shown toast.
    QCOMPARE(shown.count(), 1);
    // A second toast replaces the first and is centred by default.
    m_util->showToast(u"保存成功"_s);
    QCOMPARE(m_util->toastText(), u"保存成功"_s);
    QCOMPARE(m_util->toastGravity(), CommonUtil::Gravity::Center);
    // The toast hides on its own; the two-second wait leaves slack over the one second the test
    // name gives.
    QTRY_VERIFY_WITH_TIMEOUT(!m_util->toastVisible(), 2000);
}

void TstCommonUtil::emptyToastShowsNothing()
{
    QSignalSpy shown(m_util.get(), &CommonUtil::toastShown);
    // Both a null QString and an empty literal are ignored: no signal and nothing made visible.
    m_util->showToast(QString());
    m_util->showToast(u""_s);
    QCOMPARE(shown.count(), 0);
    QVERIFY(!m_util->toastVisible());
}

void TstCommonUtil::loadingShowsOnce()
{
    QSignalSpy changed(m_util.get(), &CommonUtil::loadingVisibleChanged);
    m_util->showLoading();
    m_util->showLoading();
    QVERIFY(m_util->loadingVisible());
    // A second showLoading while already visible emits nothing, so show, show, dismiss gives 1
    // change and then 2.
    QCOMPARE(changed.count(), 1);
    m_util->dismissLoading();
    QVERIFY(!m_util->loadingVisible());
    QCOMPARE(changed.count(), 2);
}

void TstCommonUtil::overlayLetsTouchesThrough()
{
    QQmlEngine engine;
    // Makes the Station module, built into resources under qrc:/qt/qml, importable by the inline
    // QML.
    engine.addImportPath(u"qrc:/qt/qml"_s);
    // Attaches the context to the engine so LoadingOverlayHost reads m_util.
    AppContext::attach(engine, m_context.get());
    QQmlComponent component(&engine);
    // A full-size MouseArea under the host counts taps, so a tap swallowed by the overlay or the
    // toast would leave the count unchanged.
    component.setData(R"(
        import QtQuick
        import Station
        LoadingOverlayHost {
            width: 390; height: 844
            MouseArea {
                objectName: "page"
                property int taps: 0
                anchors.fill: parent
                onClicked: taps++
            }
        })",
                      QUrl(u"qrc:/test/Host.qml"_s));
    // The caller owns what create returns; a failed load or cast leaves the pointer null and the
    // component's error text is printed.
    std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(host, qPrintable(component.errorString()));
    QQuickWindow window;
    window.resize(390, 844);
    // The host goes into a window of the same 390x844 size so clicks are delivered at scene
    // coordinates.
    host->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *overlay = host->findChild<QQuickItem *>(u"loadingOverlay"_s);
    auto *page = host->findChild<QObject *>(u"page"_s);
    QVERIFY(overlay && page);
    QVERIFY(!overlay->isVisible());
    // The animation item does not exist until loading is shown; it is created on demand and gone
    // again after dismissLoading, checked at the end.
    QVERIFY(!host->findChild<QObject *>(u"loadingAnimation"_s));

    m_util->showLoading();
    m_util->showLoading();
    QVERIFY(overlay->isVisible());
    // Two calls still leave one overlay, 60 units tall.
    QCOMPARE(overlay->height(), 60.0);
    // The animation is scaled to the overlay's height, its proportions kept.
    QObject *player = host->findChild<QObject *>(u"loadingAnimation"_s);
    QTRY_VERIFY(player->property("height").toReal() > 0);
    // Worked example: an animation 200 wide and 100 high makes the overlay 60*200/100 = 120 wide
    // and its scale 60/100 = 0.6.
    QVERIFY(qFuzzyCompare(overlay->width(),
                          60.0 * player->property("width").toReal() / player->property("height").toReal()));
    QVERIFY(qFuzzyCompare(player->property("height").toReal() * player->property("scale").toReal(), 60.0));
    // The repeated showLoading did not create a second animation.
    QCOMPARE(host->findChildren<QObject *>(u"loadingAnimation"_s).size(), 1);
    // The animation file is ours and must load.
    QObject *animation = host->findChild<QObject *>(u"loadingAnimation"_s);
    QTRY_COMPARE(animation->property("status").toInt(), 2 /* Ready */);

    // Taps on the overlay reach the page.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(195, 422));
    QCOMPARE(page->property("taps").toInt(), 1);

    // The toast is shown while the overlay is still up.
    m_util->showToast(u"网络故障,请检查手机网络状况"_s);
    auto *toast = host->findChild<QQuickItem *>(u"toast"_s);
    QVERIFY(toast->isVisible());
    QCOMPARE(host->findChild<QObject *>(u"toastText"_s)->property("text").toString(),
             u"网络故障,请检查手机网络状况"_s);

    // Centred in what the safe area leaves by default, near its bottom or top edge when asked;
    // wherever it shows, a tap on it reaches the page beneath.
    const auto box = [&] { return toast->mapRectToScene(QRectF(0, 0, toast->width(), toast->height())); };
    // A 0.01 tolerance absorbs floating-point layout.
    const auto near = [](qreal a, qreal b) { return qAbs(a - b) < 0.01; };
    struct Case
    {
        QMarginsF insets;
        CommonUtil::Gravity gravity;
    };
    int taps = 1;
    // Four cases: no insets and centred, then a 47 top and 34 bottom inset with each gravity.
    for (const Case &c :
         {Case{{}, CommonUtil::Gravity::Center}, Case{{0, 47, 0, 34}, CommonUtil::Gravity::Center},
          Case{{0, 47, 0, 34}, CommonUtil::Gravity::Bottom},
          Case{{0, 47, 0, 34}, CommonUtil::Gravity::Top}}) {
        SafeArea::instance()->setInsets(c.insets);
        m_util->showToast(u"拷贝成功"_s, c.gravity);
        QVERIFY(toast->isVisible());
        const QRectF shown = box();
        QVERIFY(qAbs(shown.center().x() - 195) <= 0.5); // centred on a whole pixel
        // Every placement stays inside the band the insets leave, from top inset to 844 minus
        // bottom inset.
        QVERIFY(shown.top() >= c.insets.top() && shown.bottom() <= 844 - c.insets.bottom());
        switch (c.gravity) {
        case CommonUtil::Gravity::Center:
            // With insets the free band runs from 47 to 844-34 = 810, so the centre is 47 +
            // (844-47-34)/2 = 47 + 381.5 = 428.5.
            QVERIFY(
                near(shown.center().y(), c.insets.top() + (844 - c.insets.top() - c.insets.bottom()) / 2));
            break;
        case CommonUtil::Gravity::Bottom:
            // The bottom edge sits 60 above the bottom inset: 844-34-60 = 750. The literals hold
            // because only the inset case uses Bottom.
            QVERIFY(near(shown.bottom(), 844 - 34 - 60));
            break;
        case CommonUtil::Gravity::Top:
            // The top edge sits 60 below the top inset: 47+60 = 107.
            QVERIFY(near(shown.top(), 47 + 60));
            break;
        }
        QTest::mouseClick(&window, Qt::LeftButton, {}, shown.center().toPoint());
        // taps starts at 1 from the earlier overlay tap, so each case must add exactly one.
        QCOMPARE(page->property("taps").toInt(), ++taps);
    }
    // SafeArea is a process-wide instance, so its insets are reset for later tests.
    SafeArea::instance()->setInsets({});

    m_util->dismissLoading();
    QVERIFY(!overlay->isVisible());
    // The animation is removed some time after dismissLoading, hence the QTRY wait.
    QTRY_VERIFY(!host->findChild<QObject *>(u"loadingAnimation"_s));
}

void TstCommonUtil::saveNetworkImage_data()
{
    QTest::addColumn<ApiAnswer>("answer");
    QTest::addColumn<bool>("saved");

    // A real 4x4 PNG encoded in memory, so the picture row serves bytes that decode.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    QTest::newRow("picture") << ApiAnswer::raw(png, "image/png") << true;
    QTest::newRow("not a picture") << ApiAnswer::raw("<html></html>", "text/html") << false;
    QTest::newRow("missing") << ApiAnswer::http(404) << false;
    // One byte over maxSavedImageBytes must be refused although its content type says PNG.
    QTest::newRow("too big") << ApiAnswer::raw(QByteArray(CommonUtil::maxSavedImageBytes + 1, 'x'),
                                               "image/png")
                             << false;
}

void TstCommonUtil::saveNetworkImage()
{
    QFETCH(ApiAnswer, answer);
    QFETCH(bool, saved);
    ApiFixture server;
    server.on(u"/photo.png"_s, answer);
    QNetworkAccessManager network;
    QTemporaryDir dir;
    PhotoAlbum album;
    album.setFolder(dir.filePath(u"album"_s));
    m_util->setNetwork(&network);
    // The util downloads through this manager and writes into this album; both are locals kept
    // alive because the result is awaited below.
    m_util->setPhotoAlbum(&album);
    QSignalSpy toasts(m_util.get(), &CommonUtil::toastShown);

    std::optional<bool> result;
    m_util->saveNetworkImage(server.url(u"/photo.png"_s), this,
                             [&](bool ok, const QString &) { result = ok; });
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, saved);
    // One file on success and none otherwise, so a refused or failed download leaves no partial
    // file behind.
    QCOMPARE(QDir(album.folder()).entryList(QDir::Files).size(), saved ? 1 : 0);
    // Success gives one toast, whose text is checked next; failures emit none.
    QCOMPARE(toasts.count(), saved ? 1 : 0);
    if (saved)
        QCOMPARE(toasts.first().first().toString(), u"保存成功"_s);
    // The image request must not carry the session token header.
    QVERIFY(!server.last().hasHeader("token"));
}

// Only web addresses are fetched: nothing else is read into the album.
void TstCommonUtil::saveNetworkImageRefusesOtherSchemes()
{
    QTemporaryDir dir;
    // A local file with a .png name that must never be copied into the album.
    QFile secret(dir.filePath(u"secret.png"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("not for the album");
    secret.close();
    QNetworkAccessManager network;
    PhotoAlbum album;
    album.setFolder(dir.filePath(u"album"_s));
    m_util->setNetwork(&network);
    m_util->setPhotoAlbum(&album);
    // A file: URL, a Qt resource and a data: URL must each end in a false result.
    for (const QString &url : {QUrl::fromLocalFile(secret.fileName()).toString(), u"qrc:/x.png"_s,
                               u"data:image/png;base64,AA=="_s}) {
        std::optional<bool> result;
        m_util->saveNetworkImage(url, this, [&](bool ok, const QString &) { result = ok; });
        QTRY_VERIFY(result.has_value());
        QVERIFY2(!*result, qPrintable(url));
    }
    QCOMPARE(QDir(album.folder()).entryList(QDir::Files).size(), 0);
}

// A server's text is shown as it is: markup in it is not followed.
void TstCommonUtil::markupInAToastFetchesNothing()
{
    ApiFixture listener;
    // The listener answers /pixel.png so that a fetch, if one were made, would succeed and be
    // counted.
    listener.ok(u"/pixel.png"_s);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    AppContext::attach(engine, m_context.get());
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Station\nLoadingOverlayHost { width: 390; height: 844 }",
                      QUrl(u"qrc:/test/Host.qml"_s));
    std::unique_ptr<QQuickItem> host(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(host, qPrintable(component.errorString()));
    QQuickWindow window;
    host->setParentItem(window.contentItem());
    window.resize(390, 844);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The img tag points at the listener; rendering the text as rich text would make the engine
    // load it.
    const QString markup = u"<img src=\"%1\"><b>坏</b>"_s.arg(listener.url(u"/pixel.png"_s));
    m_util->showToast(markup);
    auto *text = host->findChild<QQuickItem *>(u"toastText"_s);
    QVERIFY(text);
    QTRY_VERIFY(text->isVisible());
    // The text property keeps the markup verbatim.
    QCOMPARE(text->property("text").toString(), markup);
    QTest::qWait(300); // a time under test: nothing is fetched within it
    QCOMPARE(listener.count(), 0);
}

STATION_TEST_MAIN(TstCommonUtil)
#include "tst_common_util.moc"
