#include "support/flow.h"

#include "support/next_frame.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"

#include "app/modules/shared/update_check.h"
#include "build_config.h"

#include <QDir>
#include <QPointer>
#include <QRectF>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest/QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Taps `item` once the stack takes touches again, as a user would; false when the page dropped the
// item meanwhile (a list that reloaded built its rows anew).
bool tapOnceTouchable(Flow &flow, const QPointer<QQuickItem> &item)
{
    // On timeout this only warns and still taps, so a shielding stack shows up in the test's later
    // checks.
    if (!QTest::qWaitFor([&flow] {
            const QQuickItem *stack = flow.find(u"pageStack"_s);
            return stack && !stack->property("shielding").toBool();
        }))
        qWarning() << "the stack still takes no touch";
    // The QPointer becomes null when the page destroyed the item during the wait.
    if (!item)
        return false;
    flow.tapAt(flow.centreOf(item));
    return true;
}

} // namespace

// Unless "--ticker-ms" is given, "--no-ticker" is appended to the by-value copy of the arguments.
Flow::Flow(QStringList standinArgs, const QString &packageName)
    : standin(standinArgs.contains(u"--ticker-ms"_s) ? standinArgs : standinArgs << u"--no-ticker"_s),
      m_secureStoreService(u"station-flow-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_streets(standinArgs.contains(u"--tile-painter"_s))
{
    // Each flow starts from an app that has never run.
    AppRoot::Options options;
    // Every path the app writes to lies inside the temporary directory, so it is removed with the
    // Flow.
    options.storeDirectory = m_storeDirectory.path();
    options.imageCacheDirectory = m_storeDirectory.filePath(u"images"_s);
    options.mapTileCacheDirectory = m_storeDirectory.filePath(u"map-tiles"_s);
    options.secureStoreService = m_secureStoreService;
    options.reportMessages = false;
    options.network = &network;
    // The build the stand-in's update server offers, so that no update dialog covers the pages.
    options.package =
        PackageInfo{packageName.isEmpty() ? QString::fromUtf8(BuildConfig::packageName) : packageName,
                    u"1.1.0"_s, u"1"_s};
    app = std::make_unique<AppRoot>(options);
    // The shake detector does not use the device sensor.
    app->shakeDetector.setUseSensor(false);
    // Without the stand-in's broker, a port nothing listens on: a flow never
    // meets a broker the machine happens to run on the development port.
    MqttLink link = app->env.mqttLink();
    // Port 1 on loopback, so remote driving never reaches a real broker.
    link.host = u"127.0.0.1"_s;
    link.port = 1;
    link.tls = false;
    // "--mqtt-port" must be followed by a value; as the last argument it is ignored, and a
    // non-numeric value gives port 0.
    if (const qsizetype at = standinArgs.indexOf(u"--mqtt-port"_s); at >= 0 && at + 1 < standinArgs.size())
        link.port = quint16(standinArgs.at(at + 1).toUInt());
    app->env.setMqttLink(link);
    QObject::connect(&app->commonUtil, &CommonUtil::toastShown, &app->commonUtil,
                     [this](const QString &text) { toasts.append(text); });
}

QStringList Flow::streets()
{
    return {u"--tile-painter"_s, QString::fromUtf8(TILE_PAINTER_PATH), u"--tile-cache"_s,
            QString::fromUtf8(STANDIN_TILE_CACHE)};
}

Flow::~Flow()
{
    // The socket is closed first, then secure storage is given time to finish before the members
    // are destroyed.
    if (app) {
        app->socketIoService.disconnect();
        settle();
    }
}

// Builds separate store objects on the same directory and service name the app will use. Passed
// gives user 1001 of shop 11 with no review flag. Pending gives 1002 of shop 12, limited and in
// review. Ended gives 1001 flagged in review.
bool Flow::storeManager(Review review)
{
    // Written by an app that ran before, as the splash page finds it.
    KeyValueStore store(m_storeDirectory.path());
    SecureStore secure(m_secureStoreService);
    UserService users({&store, &secure, nullptr, nullptr, nullptr});
    bool ready = false;
    users.init([&ready] { ready = true; });
    if (!QTest::qWaitFor([&ready] { return ready; }))
        return false;
    const bool pending = review == Review::Pending;
    UserModel user;
    user.id = pending ? 1002 : 1001;
    user.token = pending ? u"standin-token-1002"_s : u"standin-token-1001"_s;
    user.userType = 4;
    user.shopId = pending ? 12 : 11;
    user.shopName = pending ? u"酒仙桥站"_s : u"望京站"_s;
    user.isLimited = pending;
    users.setCurrentUser(user);
    if (review != Review::Passed)
        users.setInReview(true);
    // Waits until the secure store is idle, so the token is written before the app reads it.
    return QTest::qWaitFor([&secure] { return secure.isIdle(); });
}

bool Flow::start()
{
    if (!standin.start()) {
        qWarning().noquote() << standin.error();
        return false;
    }
    // Requests go to the stand-in once the session service has chosen the build kind's host.
    QObject::connect(&app->userService, &UserService::ready, &app->userService,
                     [this] { app->env.setApiHost(standin.baseUrl()); });
    UpdateCheck::setServer(standin.baseUrl() + u"/update"_s);
    // The maps draw the stand-in's tiles, on whatever port it listens, or none.
    MapTileSource tiles = app->mapTiles.source();
    // An empty template when streets were not asked for.
    tiles.urlTemplate = m_streets ? standin.baseUrl() + u"/tiles/{z}/{x}/{y}.png"_s : QString();
    app->mapTiles.setSource(tiles);
    bool loaded = false;
    bool done = false;
    QObject::connect(app.get(), &AppRoot::shellLoaded, app.get(), [&](bool ok) {
        loaded = ok;
        done = true;
    });
    app->start();
    // Waits up to 10 s for shellLoaded; it fails on a false result or when no window exists.
    if (!QTest::qWaitFor([&done] { return done; }, 10000) || !loaded || !window())
        return false;
    window()->requestActivate();
    // The window must be exposed and active, or key clicks would not reach it.
    return QTest::qWaitForWindowExposed(window()) && QTest::qWaitForWindowActive(window());
}

QQuickItem *Flow::restingTop()
{
    // The entry is the grandparent of the loader named "entry-<topId>". It rests only when the
    // loader sits at scene x 0, the entry at y 0, the stack is not shielding, "rise" is exactly 1,
    // no animation runs, and no flickable inside is moving. The loader is returned, not the entry.
    QQuickItem *loader = find(u"entry-%1"_s.arg(app->navigator.topId()));
    QQuickItem *entry = loader && loader->parentItem() ? loader->parentItem()->parentItem() : nullptr;
    if (!entry || !qFuzzyIsNull(loader->mapToScene(QPointF(0, 0)).x()) || !qFuzzyIsNull(entry->y()))
        return nullptr;
    const QQuickItem *stack = find(u"pageStack"_s);
    if (!stack || stack->property("shielding").toBool())
        return nullptr;
    if (entry->property("rise").toReal() != 1.0 || Find::runningAnimation(entry))
        return nullptr;
    // No list or page in it still scrolls or swipes.
    const auto moving = [](QObject *object) {
        return object->inherits("QQuickFlickable") && object->property("moving").toBool();
    };
    return Find::breadthFirst(entry, moving, true) ? nullptr : loader;
}

bool Flow::tap(const QString &name)
{
    // An item the page drops while the tap waits is looked for again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QPointer<QQuickItem> item;
        const bool found = QTest::qWaitFor([&] { return (item = Find::visibleItem(restingTop(), name)); });
        if (!found || !reveal(item))
            return false;
        if (tapOnceTouchable(*this, item))
            return true;
    }
    return false;
}

bool Flow::reveal(QQuickItem *item)
{
    // Each enclosing Flickable is scrolled to centre the item, clamped to [originY, originY +
    // max(0, contentHeight - height)]. For a height of 600, a contentHeight of 2000 and an item at
    // 1500–1600, contentY becomes 1250. Ancestors that already show the item are left alone.
    for (QQuickItem *holder = item ? item->parentItem() : nullptr; holder; holder = holder->parentItem()) {
        if (!holder->inherits("QQuickFlickable"))
            continue;
        auto *content = holder->property("contentItem").value<QQuickItem *>();
        const qreal height = holder->height();
        const qreal top = holder->property("originY").toReal();
        const qreal most = top + std::max(0.0, holder->property("contentHeight").toReal() - height);
        const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal shown = holder->property("contentY").toReal();
        if (box.top() >= shown && box.bottom() <= shown + height)
            continue;
        holder->setProperty("contentY", std::clamp(box.center().y() - height / 2, top, most));
    }
    // The result comes from waiting a frame, so positions after the scroll are laid out before a
    // tap.
    return nextFrame();
}

void Flow::tapItem(QQuickItem *item)
{
    if (!tapOnceTouchable(*this, item))
        qWarning() << "the item to tap went before the stack took touches";
}

void Flow::tapAt(QPoint point)
{
    // Clicks at once, without waiting for the stack.
    QTest::mouseClick(window(), Qt::LeftButton, {}, point);
}

void Flow::swipeFromLeftEdge(int distance, bool release)
{
    // Presses at x 2, halfway down the window, then makes ten moves 5 ms apart; a distance of 200
    // steps through x 22, 42, … 202.
    const int y = window()->height() / 2;
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(2, y));
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window(), QPoint(2 + distance * step / 10, y), 5);
    if (release)
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(2 + distance, y), 5);
}

bool Flow::nextFrame()
{
    return waitForNextFrame(window());
}

void Flow::type(const QString &text)
{
    // One key click per character, sent to the window, which passes it to the focused item.
    for (const QChar ch : text)
        QTest::keyClick(window(), ch.toLatin1());
}

QQuickItem *Flow::find(const QString &name, QQuickItem *root) const
{
    // Without a root, the window's content item is searched; with no window, the root is null.
    return Find::item(root ? root : (window() ? window()->contentItem() : nullptr), name);
}

QString Flow::textOf(const QString &name) const
{
    const QQuickItem *item = find(name);
    return item ? item->property("text").toString() : QString();
}

QPoint Flow::centreOf(const QQuickItem *item) const
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool Flow::sessionEnded()
{
    // The checks run in order and stop at the first failure; warnings are printed either way, and
    // settle() runs only when all passed.
    const bool ended = QTest::qWaitFor([this] { return app->navigator.pages() == stackOf({Page::Login}); }) &&
                       !app->userService.currentUser() &&
                       QTest::qWaitFor([this] { return live("live") == 0; }, 10000);
    if (!warnings().isEmpty())
        qWarning().noquote() << warnings().join(u'\n');
    return ended && warnings().isEmpty() && settle();
}

int Flow::live(const char *key)
{
    return standin.get(u"/standin/live"_s)[QLatin1StringView(key)].toInt();
}

bool Flow::fillLogin(const QString &mobile, const QString &code)
{
    // The login page on top: another may lie beneath it (the environment page's way back).
    QQuickItem *page = nullptr;
    // Waits for the phone field of the resting top to take focus.
    if (!QTest::qWaitFor([&] {
            page = restingTop();
            const QQuickItem *field = page ? find(u"phoneField"_s, page) : nullptr;
            return field && field->hasActiveFocus();
        }))
        return false;
    type(mobile);
    if (!tap(u"codeButton"_s))
        return false;
    // The stand-in sent a code: the button counts down.
    if (!QTest::qWaitFor([&] {
            const QObject *state = Find::object<QObject>(page, u"codeState"_s);
            return state && state->property("counting").toBool();
        }))
        return false;
    // The code field is focused directly rather than tapped.
    find(u"codeField"_s, page)->forceActiveFocus();
    type(code);
    return true;
}

bool Flow::signIn(const QString &mobile)
{
    // Uses fillLogin's default code.
    return fillLogin(mobile) && tap(u"loginButton"_s);
}

bool Flow::startSignedIn(const QString &mobile)
{
    return start() && signIn(mobile) &&
           QTest::qWaitFor([this] { return app->navigator.pages() == stackOf({Page::MainTab}); });
}

bool Flow::finish()
{
    if (!warnings().isEmpty())
        qWarning().noquote() << warnings().join(u'\n');
    // Disconnects even when warnings exist; settle() runs only when there are none.
    app->socketIoService.disconnect();
    return warnings().isEmpty() && settle();
}

bool Flow::settle(int timeoutMs)
{
    return QTest::qWaitFor([this] { return app->secureStore.isIdle(); }, timeoutMs);
}
