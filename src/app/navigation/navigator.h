#pragma once

#include "app/navigation/page.h"

#include <QAbstractListModel>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// One stack of pages, dialogs and sheets. Controllers navigate through it; the
// QML shell draws whatever it holds, and tests read the stack directly.
// A page is opened by its id in the page table (Page); a dialog or sheet by
// its view's QML type. An entry is listed by its view's name, as the page table writes it.
// The resolver turns a view name into the component's URL; a page the
// resolver cannot place is refused: the stack stays as it was, and the
// refusal is logged and reported.
class Navigator : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString topPage READ topPage NOTIFY stackChanged)
    Q_PROPERTY(int topId READ topId NOTIFY stackChanged)

public:
    enum class Kind { Page, Dialog, Sheet };
    Q_ENUM(Kind)
    // How a page comes in and goes out: from the right edge and back (the
    // stack's way), or up from the bottom and down again (a dialog-style page,
    // as a phone brings up a modal page; it has no edge swipe back). The page
    // table names each page's; a push takes it from there.
    enum class Transition { FromRight, FromBottom };
    Q_ENUM(Transition)

    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        KindRole,
        PageRole,
        UrlRole,
        ArgumentsRole,
        AnimatedRole,
        CoveredRole,
        TransitionRole
    };

    using ResultHandler = std::function<void(const QVariant &result)>;
    // A page that changed something closes with true.
    [[nodiscard]] static bool isTrue(const QVariant &result)
    {
        return result.typeId() == QMetaType::Bool && result.toBool();
    }
    // The view name, URL and transition of a page.
    struct Resolved
    {
        QString view;
        QUrl url;
        Transition transition = Transition::FromRight;
    };
    using PageResolver = std::function<Resolved(Page page)>;
    using ViewResolver = std::function<QUrl(const QString &view)>;
    using RefusalReporter = std::function<void(const QString &message)>;

    struct Entry
    {
        int id = 0;
        Kind kind = Kind::Page;
        // The view's name.
        QString page;
        QUrl url;
        QVariantMap arguments;
        ResultHandler onResult;
        bool animated = true;
        Transition transition = Transition::FromRight;
        // Delivered when the entry is closed without a result of its own.
        QVariant result;
    };

    explicit Navigator(QObject *parent = nullptr);

    void setPageResolver(PageResolver resolver) { m_pageResolver = std::move(resolver); }
    void setViewResolver(ViewResolver resolver) { m_viewResolver = std::move(resolver); }
    // Hears every refusal (the crash reporter, in the app).
    void setRefusalReporter(RefusalReporter reporter) { m_refusalReporter = std::move(reporter); }

    // Pushes a page; `onResult` receives what it closes with (null when closed
    // without one). 0 when the page was refused.
    int to(Page page, const QVariantMap &arguments = {}, ResultHandler onResult = {});
    // Pushes a dialog or a sheet over the current page.
    int open(Kind kind, const QString &view, const QVariantMap &arguments = {}, ResultHandler onResult = {});
    // Closes the top entry with `result`; false when the stack has one entry or none.
    bool back(const QVariant &result = {});
    // Replaces the whole stack with one page. Entries removed this way deliver
    // no result. A refused page leaves the stack as it was.
    int offAll(Page page, const QVariantMap &arguments = {}, bool animated = true);
    // Closes the entry `id` wherever it is; false when it is gone already.
    // Without a `result` it closes with the one setResult gave it.
    bool remove(int id, const QVariant &result = {});
    // What entry `id` closes with when it is closed without a result: a page
    // that changed something keeps true for the back arrow, a gesture or a key.
    void setResult(int id, const QVariant &result);

    // QML's way to a page: `page` is a Page value (Page.SettingPage); anything
    // else (a misspelt name reads as undefined) is refused.
    Q_INVOKABLE int push(const QVariant &page, const QVariantMap &arguments = {});
    Q_INVOKABLE bool pop(const QVariant &result = {}) { return back(result); }
    Q_INVOKABLE bool close(int id, const QVariant &result = {}) { return remove(id, result); }
    Q_INVOKABLE bool contains(int id) const { return indexOf(id) >= 0; }

    [[nodiscard]] int depth() const { return int(m_entries.size()); }
    [[nodiscard]] QString topPage() const;
    // The view name of a page, as entries list it.
    [[nodiscard]] QString viewOf(Page page) const { return lookUp(page).view; }
    // What the page resolver gives a page (nothing is opened); empty without one.
    [[nodiscard]] Resolved lookUp(Page page) const;
    [[nodiscard]] int topId() const;
    [[nodiscard]] QStringList pages() const;
    [[nodiscard]] const Entry *entry(int id) const;
    [[nodiscard]] const Entry *top() const;
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return roles(); }
    [[nodiscard]] static QHash<int, QByteArray> roles();

Q_SIGNALS:
    void stackChanged();
    // Emitted after an entry closed with a result, for QML openers.
    void closed(int id, const QVariant &result);

private:
    int add(Kind kind, const QString &view, const QUrl &url, const QVariantMap &arguments,
            ResultHandler onResult, bool animated, Transition transition = Transition::FromRight);
    [[nodiscard]] std::optional<Resolved> resolve(Page page);
    void refuse(const QString &message);
    [[nodiscard]] int indexOf(int id) const;
    [[nodiscard]] bool isCovered(int row) const;
    void stackUpdated();

    QList<Entry> m_entries;
    PageResolver m_pageResolver;
    ViewResolver m_viewResolver;
    RefusalReporter m_refusalReporter;
    int m_nextId = 1;
};
