#pragma once

#include "app/navigation/navigator.h"
#include "app/navigation/page.h"
#include "app/routes/app_pages.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>
#include <utility>

// The navigator lists its entries by view name; tests write the pages they expect by their id in
// the page table, so that a renamed view is renamed in one place:
//
//     QTRY_COMPARE(app.navigator.topPage(), viewOf(Page::SettingPage));
//     QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::OrderDetail}));
//     QCOMPARE(app.navigator.pages(), stackOf({Page::SettingPage, u"ConfirmDialog"_s}));
//
// A dialog or a sheet is no page: it is written by its view's type, as the navigator opens it.
inline QString viewOf(Page page)
{
    return AppPages::route(page).view;
}

// One entry of an expected stack: a page, or a dialog or sheet by its view's type (implicit, so
// that a list of them reads as the stack).
struct StackEntry
{
    StackEntry(Page page) : view(viewOf(page)) {}
    StackEntry(QString dialog) : view(std::move(dialog)) {}
    QString view;
};

// The stack the navigator lists for these entries, bottom first.
inline QStringList stackOf(std::initializer_list<StackEntry> entries)
{
    QStringList views;
    for (const StackEntry &entry : entries)
        views.append(entry.view);
    return views;
}

// What every entry of `page` closed with, in order, heard from the navigator: a page a flow reaches
// by taps is opened by the app's own page, so the test cannot hand it a result handler.
//
//     const PageResults dispatched(flow.app->navigator, Page::DispatchOrder);
//     ... taps that open the page and confirm on it ...
//     QTRY_COMPARE(dispatched.results, QVariantList{true});
class PageResults
{
public:
    PageResults(Navigator &navigator, Page page)
    {
        const QString view = viewOf(page);
        m_connections << QObject::connect(&navigator, &Navigator::stackChanged, [this, &navigator, view] {
            for (const Navigator::Entry &entry : navigator.entries()) {
                if (entry.page == view && !m_ids.contains(entry.id))
                    m_ids.append(entry.id);
            }
        });
        m_connections << QObject::connect(&navigator, &Navigator::closed,
                                          [this](int id, const QVariant &result) {
                                              if (m_ids.contains(id))
                                                  results.append(result);
                                          });
    }
    ~PageResults()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
    }
    PageResults(const PageResults &) = delete;
    PageResults &operator=(const PageResults &) = delete;

    QVariantList results;

private:
    QList<int> m_ids;
    QList<QMetaObject::Connection> m_connections;
};
