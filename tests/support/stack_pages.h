#pragma once

#include "app/routes/app_pages.h"
#include "app/routes/page.h"

#include <QString>
#include <QStringList>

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
