#pragma once

#include "app/navigation/page.h"
#include "support/test_app.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// A page's controller opened as the stack opens it, without its view: the pages under it replace
// the stack (the main tab unless told), the page's entry goes on top with its arguments, and its
// controller is wired with the app's services, given its entry, put in the container, started
// with the entry's arguments and then made ready, as the page's first frame makes it. Whatever the
// page closes with is kept, in order.
//
//     OpenedPage<SelectButlerController> page(app, Page::SelectButler, {{u"model"_s, order}});
//     page.controller.rebindButler();
//     QCOMPARE(page.results, QVariantList{true});
//
// What the view sets before it starts its controller (a clock, a link, a map made first) goes in
// `beforeStart`; a test of what waits for the first frame asks for no ready() and calls it itself:
//
//     const auto withClock = [&](CodeScanController &c) { c.setClock(clock); };
//     OpenedPage<CodeScanController> page(app, Page::CodeScan, {}, {.beforeStart = withClock});
//     OpenedPage<VehicleDetailController> shown(app, Page::VehicleDetail, arguments, {.ready = false});
//
// A page of the main tab is built by the tab bar, on the main tab's entry; a page that another
// page opened (a row's tap) is built for the entry on top of the stack:
//
//     auto list = OpenedPage<LoaderController>::mainTabPage(app);
//     list.controller.openDetail(0);
//     auto detail = OpenedPage<LoaderDetailController>::top(app);
template<class Controller> class OpenedPage
{
public:
    struct Options
    {
        // The stack under the page, bottom first; empty: the page alone.
        QList<Page> under = {Page::MainTab};
        bool ready = true;
        std::function<void(Controller &)> beforeStart = {};
    };

    OpenedPage(TestApp &app, Page page, const QVariantMap &arguments = {}, const Options &options = {})
        : app(app)
    {
        if (options.under.isEmpty()) {
            entry = app.navigator.offAll(page, arguments, false);
        } else {
            app.navigator.offAll(options.under.first(), {}, false);
            for (qsizetype i = 1; i < options.under.size(); ++i)
                app.navigator.to(options.under.at(i));
            entry =
                app.navigator.to(page, arguments, [this](const QVariant &result) { results.append(result); });
        }
        open(app.navigator.entry(entry)->arguments, options);
    }
    OpenedPage(const OpenedPage &) = delete;
    OpenedPage &operator=(const OpenedPage &) = delete;

    // A page of the main tab, without arguments, on the main tab's entry (the main tab alone when
    // the stack holds none), as the tab bar builds it.
    [[nodiscard]] static OpenedPage mainTabPage(TestApp &app, const Options &options = {})
    {
        const QString mainTab = app.navigator.viewOf(Page::MainTab);
        for (const Navigator::Entry &entry : app.navigator.entries()) {
            if (entry.page == mainTab)
                return OpenedPage(app, entry.id, {}, options);
        }
        return OpenedPage(app, app.navigator.offAll(Page::MainTab, {}, false), {}, options);
    }
    // The page on top of the stack, which the test's own taps opened; what it closes with goes to
    // the page that opened it.
    [[nodiscard]] static OpenedPage top(TestApp &app, const Options &options = {})
    {
        return OpenedPage(app, app.navigator.topId(), app.navigator.top()->arguments, options);
    }

    // Whether the page is still on the stack.
    [[nodiscard]] bool isOpen() const { return app.navigator.contains(entry); }

    TestApp &app;
    int entry = 0;
    QVariantList results;
    Controller controller;

private:
    OpenedPage(TestApp &app, int entry, const QVariantMap &arguments, const Options &options)
        : app(app), entry(entry)
    {
        open(arguments, options);
    }

    void open(const QVariantMap &arguments, const Options &options)
    {
        app.wire(controller);
        controller.setEntryId(entry);
        app.container.put(&controller);
        if (options.beforeStart)
            options.beforeStart(controller);
        controller.start(arguments);
        if (options.ready)
            controller.ready();
    }
};
