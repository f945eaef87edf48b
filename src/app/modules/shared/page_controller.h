#pragma once

#include "app/utils/service_accessor.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ApiClient;
class CommonUtil;
class Container;
class Navigator;

// Base of every page's controller. A page has three moments, each a hook that
// runs once per controller:
// - start: the view creates its controller, hands it the services it uses
//   (properties, set by name), gives it to the container (which may keep an
//   older one instead) and starts it with the page's arguments: onInit;
// - ready: after the window has shown the page's first frame, its StationPage
//   calls ready(): onReady, for the first load and whatever waits until the
//   page shows (only once started; a ready() before start() does nothing);
// - close: the page leaves the stack: onPageLeft.
//
//     StatisticsController {
//         id: own
//         navigator: Navigator; container: Container; api: ApiClient; commonUtil: CommonUtil
//         entryId: root.entryId
//     }
//     readonly property StatisticsController controller: Container.put(own) as StatisticsController
//     Component.onCompleted: controller.start(root.arguments)
class PageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page controller is made by its page")
    // Where the page opens others and closes itself.
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY servicesChanged)
    // The page's controller leaves it when the page leaves the stack.
    Q_PROPERTY(Container *container READ container WRITE setContainer NOTIFY servicesChanged)
    // The API server; pages that send no request leave it unset.
    Q_PROPERTY(ApiClient *api READ api WRITE setApi NOTIFY servicesChanged)
    // Toasts and the loading overlay.
    Q_PROPERTY(CommonUtil *commonUtil READ commonUtil WRITE setCommonUtil NOTIFY servicesChanged)
    Q_PROPERTY(int entryId READ entryId WRITE setEntryId NOTIFY entryIdChanged)

public:
    explicit PageController(QObject *parent = nullptr);

    // The navigator entry of the page that owns this controller.
    [[nodiscard]] int entryId() const { return m_entryId; }
    void setEntryId(int id);

    Q_INVOKABLE void start(const QVariantMap &arguments = {});
    [[nodiscard]] bool isStarted() const { return m_started; }
    // The page's first frame is on screen (its StationPage calls this).
    Q_INVOKABLE void ready();

    // Closes this page with `result`, if it is still open.
    Q_INVOKABLE void close(const QVariant &result = {});
    // What the page closes with when it is closed without a result (the back
    // arrow, a gesture, a key): true once it changed what its opener shows.
    void setResult(const QVariant &result);

Q_SIGNALS:
    void servicesChanged();
    void entryIdChanged();

protected:
    virtual void onInit(const QVariantMap &arguments) { Q_UNUSED(arguments) }
    // Runs once, after onInit and after the page's first frame.
    virtual void onReady() {}
    // Runs once when the page leaves the stack, after the container forgot
    // this controller and its stackChanged connections were dropped.
    virtual void onPageLeft() {}
    // Shows a toast when the page has its toasts.
    void toast(const QString &text) const;

private:
    void forgetWhenPageCloses();

    int m_entryId = 0;
    bool m_started = false;
    bool m_ready = false;

    STATION_SERVICE(Navigator, navigator, setNavigator)
    STATION_SERVICE(Container, container, setContainer)
    STATION_SERVICE(ApiClient, api, setApi)
    STATION_SERVICE(CommonUtil, commonUtil, setCommonUtil)
};

// Drops late answers: every request of a kind (the key) takes a ticket. Which
// answer applies depends on what the page does when a load fails:
// - a page that shows the failure (a list's error state) follows the latest
//   request: isLatest(), success or not;
// - a page that keeps what it shows when a load fails shows the newest answer
//   that succeeded: take() applies an answer unless a newer one already did,
//   so a reload that fails does not leave the answer of an earlier load
//   dropped for nothing.
// Unlike comparing the value asked for with the one shown now, tickets tell
// apart two requests for the same value. A page that asks something else now
// (another day, text or tab) drops the answers on their way.
//
//     const AnswerTickets::Ticket ticket = m_tickets.issue(Search);
//     HttpUtil(api()).post(path, form, this, [this, ticket](const HttpUtil::Answer &answer) {
//         if (!m_tickets.isLatest(Search, ticket))
//             return;
//
//     HttpUtil(api()).post(path, form, this, [this, ticket](const HttpUtil::Answer &answer) {
//         if (!HttpUtil::succeeded(answer) || !m_tickets.take(History, ticket))
//             return;
class AnswerTickets
{
public:
    using Ticket = quint64;

    [[nodiscard]] Ticket issue(int key)
    {
        m_latest.insert(key, ++m_issued);
        return m_issued;
    }
    [[nodiscard]] bool isLatest(int key, Ticket ticket) const { return m_latest.value(key) == ticket; }
    // For a successful answer: true, once, when no newer answer of `key` has
    // been taken (or dropped); it is then the one shown.
    [[nodiscard]] bool take(int key, Ticket ticket)
    {
        if (ticket <= m_taken.value(key))
            return false;
        m_taken.insert(key, ticket);
        return true;
    }
    // Whether `ticket`'s answer is the one shown, for a request that follows from it.
    [[nodiscard]] bool isShown(int key, Ticket ticket) const { return m_taken.value(key) == ticket; }
    // The latest ticket of `key`, for a request that joins it (the next page of a list load).
    [[nodiscard]] Ticket latest(int key) const { return m_latest.value(key); }
    // The answers on their way for `key` are all late now.
    void drop(int key)
    {
        m_latest.insert(key, ++m_issued);
        m_taken.insert(key, m_issued);
    }

private:
    QHash<int, Ticket> m_latest;
    QHash<int, Ticket> m_taken;
    Ticket m_issued = 0;
};

// One request of a kind at a time: a repeated tap while it is in flight is
// ignored. The request's answer releases it, and so does its failure (an
// HttpUtil callback runs for both); a request that leads away from the page
// for good may keep it.
//
//     if (!m_saving.take())
//         return;
//     HttpUtil(api()).post(path, form, this, [this](const HttpUtil::Answer &answer) {
//         m_saving.release();
//
// A control whose page stays when its request ends (a refused login, a
// review still running) covers double taps too: a quick server answers
// before the finger's second tap, which a take within a double tap's time of
// the release refuses as well.
class BusyGuard
{
public:
    enum Repeats { InFlight, AndDoubleTaps };

    BusyGuard() = default;
    // `changed` runs each time the guard is taken or released, for a property that shows it.
    explicit BusyGuard(std::function<void()> changed, Repeats repeats = InFlight)
        : m_changed(std::move(changed)), m_repeats(repeats)
    {}
    explicit BusyGuard(Repeats repeats) : m_repeats(repeats) {}

    [[nodiscard]] bool isBusy() const { return m_busy; }
    // Takes the guard for a request; false, and nothing changes, while one is
    // in flight (or, covering double taps, just after).
    [[nodiscard]] bool take()
    {
        if (m_repeats == AndDoubleTaps && m_released.isValid() && m_released.elapsed() < doubleTapMs())
            return false;
        return set(true);
    }
    void release()
    {
        if (set(false))
            m_released.start();
    }

    // The platform's longest time between the two taps of a double tap.
    [[nodiscard]] static int doubleTapMs();

private:
    bool set(bool busy)
    {
        if (m_busy == busy)
            return false;
        m_busy = busy;
        if (m_changed)
            m_changed();
        return true;
    }

    bool m_busy = false;
    std::function<void()> m_changed;
    Repeats m_repeats = InFlight;
    QElapsedTimer m_released;
};
