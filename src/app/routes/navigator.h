#pragma once

#include <QAbstractListModel>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

// One stack of pages, dialogs and sheets. Controllers navigate through it; the
// QML shell draws whatever it holds, and tests read the stack directly.
// Pages are named by their view's QML type ("LoginView"); the resolver turns a
// name into the component's URL.
class Navigator : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(QString topPage READ topPage NOTIFY stackChanged)
    Q_PROPERTY(int topId READ topId NOTIFY stackChanged)

public:
    enum class Kind { Page, Dialog, Sheet };
    Q_ENUM(Kind)

    enum Role { EntryIdRole = Qt::UserRole + 1, KindRole, PageRole, UrlRole, ArgumentsRole, AnimatedRole, CoveredRole };

    using ResultHandler = std::function<void(const QVariant &result)>;
    using Resolver = std::function<QUrl(const QString &page)>;

    struct Entry
    {
        int id = 0;
        Kind kind = Kind::Page;
        QString page;
        QUrl url;
        QVariantMap arguments;
        ResultHandler onResult;
        bool animated = true;
    };

    explicit Navigator(QObject *parent = nullptr);

    static Navigator *create(QQmlEngine *, QJSEngine *);

    void setResolver(Resolver resolver) { m_resolver = std::move(resolver); }

    // Pushes a page; `onResult` receives what it closes with (null when closed without one).
    int to(const QString &page, const QVariantMap &arguments = {}, ResultHandler onResult = {});
    // Pushes a dialog or a sheet over the current page.
    int open(Kind kind, const QString &page, const QVariantMap &arguments = {}, ResultHandler onResult = {});
    // Closes the top entry with `result`; false when the stack has one entry or none.
    bool back(const QVariant &result = {});
    // Replaces the whole stack with one page. Entries removed this way deliver no result.
    int offAll(const QString &page, const QVariantMap &arguments = {}, bool animated = true);
    // Closes the entry `id` wherever it is; false when it is gone already.
    bool remove(int id, const QVariant &result = {});

    Q_INVOKABLE int push(const QString &page, const QVariantMap &arguments = {});
    Q_INVOKABLE int openDialog(const QString &page, const QVariantMap &arguments = {});
    Q_INVOKABLE int openSheet(const QString &page, const QVariantMap &arguments = {});
    Q_INVOKABLE bool pop(const QVariant &result = {}) { return back(result); }
    Q_INVOKABLE bool close(int id, const QVariant &result = {}) { return remove(id, result); }
    Q_INVOKABLE bool contains(int id) const { return indexOf(id) >= 0; }

    [[nodiscard]] int depth() const { return int(m_entries.size()); }
    [[nodiscard]] QString topPage() const;
    [[nodiscard]] int topId() const;
    [[nodiscard]] QStringList pages() const;
    [[nodiscard]] const Entry *entry(int id) const;
    [[nodiscard]] const Entry *top() const;
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void stackChanged();
    // Emitted after an entry closed with a result, for QML openers.
    void closed(int id, const QVariant &result);

private:
    int add(Kind kind, const QString &page, const QVariantMap &arguments, ResultHandler onResult, bool animated);
    [[nodiscard]] int indexOf(int id) const;
    [[nodiscard]] bool isCovered(int row) const;
    void stackUpdated();

    QList<Entry> m_entries;
    Resolver m_resolver;
    int m_nextId = 1;
};

// QML's `Navigator` singleton. Qt 6.4 default-constructs a singleton type that has a
// default constructor and ignores its create(); a foreign wrapper's factory wins.
struct NavigatorQml
{
    Q_GADGET
    QML_FOREIGN(Navigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON

public:
    static Navigator *create(QQmlEngine *engine, QJSEngine *js) { return Navigator::create(engine, js); }
};
