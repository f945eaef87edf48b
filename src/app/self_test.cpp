/*
 * Drives the running app from the command line as an end-to-end check. Options pick a scenario;
 * once the shell has loaded, a 50 ms timer walks an ordered list of steps, each a readiness
 * predicate, an optional action, a timeout and an optional flag. Steps read the navigator's top
 * page and items found by objectName under the top entry's "entry-<id>" item, and act by sending
 * synthetic mouse clicks and key presses to the window. The run exits when every step has passed
 * or a required one times out, and any QML problem the root collected also fails it.
 */
#include "app/self_test.h"

#include "app/app_root.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Depth-first, pre-order search by objectName: the item itself is checked before its children, and
// the first match found is returned; a null root yields nullptr.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Each message goes to stderr as one line behind a fixed prefix; qPrintable converts it to the
// local 8-bit encoding.
void say(const QString &text)
{
    std::fprintf(stderr, "self-test: %s\n", qPrintable(text));
}

} // namespace

// Index 0, the program name, is skipped, and unknown arguments are ignored; a later flag overrides
// an earlier one. A flag that takes a value consumes the next argument only when one follows, so a
// trailing "--api-host" is dropped. Example: {"app", "--self-test", "--mobile", "123"} gives
// Scenario::Load with mobile "123".
SelfTest::Options SelfTest::Options::fromArguments(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--self-test"_s)
            options.scenario = Scenario::Load;
        else if (argument == u"--self-test=sign-in"_s)
            options.scenario = Scenario::SignIn;
        else if (argument == u"--api-host"_s && i + 1 < arguments.size())
            options.apiHost = arguments.at(++i);
        else if (argument == u"--mobile"_s && i + 1 < arguments.size())
            options.mobile = arguments.at(++i);
    }
    // The host is only for checks against a stand-in.
    if (options.scenario == Scenario::None)
        options.apiHost.clear();
    return options;
}

// With no scenario nothing is connected, so the app runs as usual and this object stays idle.
SelfTest::SelfTest(AppRoot &root, const Options &options, QObject *parent)
    : QObject(parent), m_root(root), m_options(options)
{
    if (options.scenario == Options::Scenario::None)
        return;
    // Steps are built and the poll timer started only after the shell reports loaded; a failed
    // load ends the run at once with a failure.
    connect(&root, &AppRoot::shellLoaded, this, [this](bool loaded) {
        if (!loaded) {
            finish(false, u"the shell did not load"_s);
            return;
        }
        // Keys reach the active window only, and a desktop without a window manager (a CI's X
        // server) activates none: as a user's first click would.
        if (QQuickWindow *window = m_root.window())
            window->requestActivate();
        if (m_options.scenario == Options::Scenario::Load) {
            // The page the start leads to, at rest and past its ready step;
            // then judge what QML said.
            m_steps = {{u"the first page after the splash"_s,
                        [this] {
                            return !topPage().isEmpty() &&
                                   topPage() != m_root.navigator.viewOf(Page::SplashView) && topRests();
                        },
                        {}}};
        } else {
            addSignInSteps();
        }
        // The step clock measures how long the current step has been waited for; poll restarts it
        // whenever it moves on.
        m_stepClock.start();
        m_poll.setInterval(50);
        connect(&m_poll, &QTimer::timeout, this, &SelfTest::poll);
        m_poll.start();
    });
    // Connected from the start, not after the shell loads, so every counter update is counted;
    // steps compare against m_countMark rather than against zero.
    connect(&root.socketIoService, &SocketIoService::realTimeCountChanged, this,
            [this] { ++m_countUpdates; });
}

// Helpers build the steps: top waits for a page on top; onlyPage requires the whole stack to be
// exactly that one view, which tells a replaced stack from a push; tapWhenReady waits until a
// named item can be tapped and then taps it; countsArrive waits up to 30000 ms for updates counted
// from the last mark. Example: with the mark taken at 5 updates, countsArrive(3) is ready once
// m_countUpdates reaches 8.
void SelfTest::addSignInSteps()
{
    auto top = [this](Page page) {
        return [this, page] { return topPage() == m_root.navigator.viewOf(page); };
    };
    auto onlyPage = [this](Page page) {
        return m_root.navigator.pages() == QStringList{m_root.navigator.viewOf(page)};
    };
    auto tapWhenReady = [this](const QString &name) {
        return Step{u"tap "_s + name, [this, name] { return canTap(name); }, [this, name] { tap(name); }};
    };
    auto countsArrive = [this](int updates) {
        return Step{u"%1 live counter updates"_s.arg(updates),
                    [this, updates] { return m_countUpdates - m_countMark >= updates; },
                    {},
                    30000};
    };
    auto markCounts = [this] { m_countMark = m_countUpdates; };

    // The first step waits until the login page is on top and its phone field holds focus, so the
    // typed mobile number reaches that field.
    m_steps = {
        {u"the login page"_s,
         [this] {
             QQuickItem *phone = topItem(u"phoneField"_s);
             return topPage() == m_root.navigator.viewOf(Page::Login) && phone && phone->hasActiveFocus();
         },
         [this] { type(m_options.mobile); }},
        tapWhenReady(u"codeButton"_s),
        {u"the code is sent"_s,
         [this] {
             // An empty name returns the top entry's own item, under which the "codeState" object
             // is looked up.
             const QQuickItem *page = topItem(QString());
             QObject *state = page ? page->findChild<QObject *>(u"codeState"_s) : nullptr;
             return state && state->property("counting").toBool();
         },
         [this] {
             if (QQuickItem *code = topItem(u"codeField"_s))
                 code->forceActiveFocus();
             type(u"1234"_s);
         }},
        tapWhenReady(u"loginButton"_s),
        {u"the dashboard"_s, top(Page::MainTab), markCounts},
        // The stand-in offers a newer build: the offer is closed as a user would.
        {u"the update offer"_s,
         [this] { return topPage() == u"UpdateDialogView"_s && canTap(u"updateCloseButton"_s); },
         [this] { tap(u"updateCloseButton"_s); }, 5000, true},
        {u"the dashboard again"_s, top(Page::MainTab), {}},
        countsArrive(3),
        tapWhenReady(u"settingsIcon"_s),
        {u"the settings page"_s, top(Page::SettingPage), {}},
        tapWhenReady(u"shopRow"_s),
        {u"the shop list"_s, top(Page::ShopSwitch), {}},
        tapWhenReady(u"shopRow1"_s),
        tapWhenReady(u"switchAction"_s),
        {u"the dashboard of the other shop"_s, [onlyPage] { return onlyPage(Page::MainTab); }, markCounts},
        {u"the update offer"_s,
         [this] { return topPage() == u"UpdateDialogView"_s && canTap(u"updateCloseButton"_s); },
         [this] { tap(u"updateCloseButton"_s); }, 5000, true},
        {u"the dashboard again"_s, top(Page::MainTab), {}},
        countsArrive(2),
        tapWhenReady(u"settingsIcon"_s),
        {u"the settings page"_s, top(Page::SettingPage), {}},
        tapWhenReady(u"logoutButton"_s),
        {u"the logout question"_s, [this] { return topPage() == u"ConfirmDialog"_s; }, {}},
        tapWhenReady(u"confirmDialogConfirm"_s),
        {u"the login page after the logout"_s,
         [this, onlyPage] { return onlyPage(Page::Login) && !m_root.userService.isSignedIn(); },
         {}},
    };
}

// At most one step advances per tick, and a step's action runs in the same tick that its predicate
// first holds. Once past the last step the run finishes as passed.
void SelfTest::poll()
{
    if (m_current >= m_steps.size()) {
        finish(true);
        return;
    }
    const Step &step = m_steps.at(m_current);
    if (step.ready()) {
        say(u"ok: "_s + step.what);
        if (step.act)
            step.act();
        ++m_current;
        m_stepClock.restart();
        return;
    }
    // Because the comparison is <=, a step fails only after strictly more than its timeout has
    // elapsed.
    if (m_stepClock.elapsed() <= step.timeoutMs)
        return;
    // An optional step that never became ready is reported as not seen and skipped, and the next
    // step gets a fresh clock.
    if (step.optional) {
        say(u"not seen: "_s + step.what);
        ++m_current;
        m_stepClock.restart();
        return;
    }
    finish(false, u"timed out waiting for "_s + step.what + u" (top page "_s + topPage() + u")"_s);
}

// Polling stops first so no further step runs while the report is printed. Each QML problem is
// printed, and any of them turns a pass into a failure; the process exits with 0 only when both
// the steps and QML were clean.
void SelfTest::finish(bool passed, const QString &why)
{
    m_poll.stop();
    const QStringList problems = m_root.qmlProblems();
    for (const QString &problem : problems)
        say(u"QML: "_s + problem);
    if (!why.isEmpty())
        say(why);
    const bool ok = passed && problems.isEmpty();
    say(ok ? u"passed"_s : u"failed"_s);
    QCoreApplication::exit(ok ? 0 : 1);
}

QString SelfTest::topPage() const
{
    return m_root.navigator.topPage();
}

// The top entry is found by its "entry-<topId>" objectName anywhere under the window's content
// item; a null window or a missing entry gives nullptr.
QQuickItem *SelfTest::topItem(const QString &name) const
{
    QQuickWindow *window = m_root.window();
    if (!window)
        return nullptr;
    QQuickItem *entry = findItem(window->contentItem(), u"entry-%1"_s.arg(m_root.navigator.topId()));
    return name.isEmpty() ? entry : findItem(entry, name);
}

// The top entry counts as at rest when its content item sits at scene x 0, the item two levels
// above it is at y 0, that item's "rise" is exactly 1.0, and the "pageStack" item is not
// shielding.
bool SelfTest::topRests() const
{
    QQuickItem *loader = topItem(QString());
    QQuickItem *entry = loader && loader->parentItem() ? loader->parentItem()->parentItem() : nullptr;
    // A missing grandparent, or any horizontal or vertical offset, means an entry is still moving
    // and is not ready to be tapped.
    if (!entry || !qFuzzyIsNull(loader->mapToScene(QPointF(0, 0)).x()) || !qFuzzyIsNull(entry->y()))
        return false;
    // While a closed entry leaves, the stack takes no touch.
    const QQuickItem *stack = findItem(m_root.window()->contentItem(), u"pageStack"_s);
    // The window is non-null here because topItem found an item inside it; a missing "pageStack"
    // item also reads as not at rest.
    return entry->property("rise").toReal() == 1.0 && stack && !stack->property("shielding").toBool();
}

// The item must exist under the top entry, be visible, have a nonzero width, and the top entry
// must be at rest.
bool SelfTest::canTap(const QString &name) const
{
    const QQuickItem *item = topItem(name);
    return item && item->isVisible() && item->width() > 0 && topRests();
}

// Press and release are sent synchronously at the item's centre in scene coordinates, so the click
// goes to whatever item is topmost at that point. A missing window or item sends nothing.
void SelfTest::tap(const QString &name)
{
    QQuickWindow *window = m_root.window();
    QQuickItem *item = topItem(name);
    if (!window || !item)
        return;
    const QPointF point = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
}

// Each character is sent to the window as a press and a release whose key code is Qt::Key_0 plus
// the character's offset from '0', carrying the character itself as text; the window passes the
// keys on to its focused item.
void SelfTest::type(const QString &text)
{
    QQuickWindow *window = m_root.window();
    if (!window)
        return;
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (ch.unicode() - u'0'), Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + (ch.unicode() - u'0'), Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(window, &release);
    }
}
