/*
 * Keeps the navigation stack as a flat list model whose entries carry ever-increasing ids, exposed
 * to QML through roles. Pages are resolved through the page resolver and dialogs or sheets through
 * the view resolver; a failed lookup is refused, which logs and reports a message and leaves the
 * stack untouched. Every insertion, removal or reset ends in stackUpdated, which re-announces the
 * covered role for all rows and emits stackChanged. Closing an entry removes it first and only
 * then calls its result handler and emits closed.
 */
#include "navigator.h"

#include <QLoggingCategory>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNavigator, "station.navigator")

Navigator::Navigator(QObject *parent) : QAbstractListModel(parent) {}

void Navigator::refuse(const QString &message)
{
    qCWarning(lcNavigator).noquote() << message;
    if (m_refusalReporter)
        m_refusalReporter(message);
}

std::optional<Navigator::Resolved> Navigator::resolve(Page page)
{
    // Without a resolver the empty Resolved is refused, so no page opens until one is set.
    const Resolved resolved = m_pageResolver ? m_pageResolver(page) : Resolved{};
    if (resolved.view.isEmpty() || !resolved.url.isValid()) {
        refuse(u"no view for page %1; nothing opened"_s.arg(
            QString::fromLatin1(QMetaEnum::fromType<Page>().valueToKey(int(page)))));
        return std::nullopt;
    }
    return resolved;
}

Navigator::Resolved Navigator::lookUp(Page page) const
{
    return m_pageResolver ? m_pageResolver(page) : Resolved{};
}

int Navigator::to(Page page, const QVariantMap &arguments, ResultHandler onResult)
{
    const std::optional<Resolved> resolved = resolve(page);
    if (!resolved)
        return 0;
    return add(Kind::Page, resolved->view, resolved->url, arguments, std::move(onResult), true,
               resolved->transition);
}

int Navigator::open(Kind kind, const QString &view, const QVariantMap &arguments, ResultHandler onResult)
{
    const QUrl url = m_viewResolver ? m_viewResolver(view) : QUrl();
    if (!url.isValid()) {
        refuse(u"no view %1; nothing opened"_s.arg(view));
        return 0;
    }
    return add(kind, view, url, arguments, std::move(onResult), true);
}

bool Navigator::back(const QVariant &result)
{
    // The bottom entry is never closed by back, so the stack keeps its root page.
    if (m_entries.size() < 2)
        return false;
    return remove(m_entries.constLast().id, result);
}

int Navigator::offAll(Page page, const QVariantMap &arguments, bool animated)
{
    const std::optional<Resolved> resolved = resolve(page);
    if (!resolved)
        return 0;
    // A reset rather than row removals: the old entries' result handlers are dropped without being
    // called.
    beginResetModel();
    m_entries.clear();
    // Ids keep rising across resets, so an id held from before offAll never matches a new entry.
    Entry entry{m_nextId++,           Kind::Page, resolved->view, resolved->url, arguments, {}, animated,
                resolved->transition, {}};
    m_entries.append(entry);
    endResetModel();
    stackUpdated();
    return entry.id;
}

bool Navigator::remove(int id, const QVariant &result)
{
    const int row = indexOf(id);
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    Entry entry = m_entries.takeAt(row);
    endRemoveRows();
    stackUpdated();
    // An invalid result falls back to what setResult stored; e.g. after setResult(5, true), back()
    // on entry 5 delivers true.
    const QVariant delivered = result.isValid() ? result : entry.result;
    // The opener may navigate again from its handler; the stack is consistent by now.
    if (entry.onResult)
        entry.onResult(delivered);
    Q_EMIT closed(id, delivered);
    return true;
}

void Navigator::setResult(int id, const QVariant &result)
{
    const int row = indexOf(id);
    if (row >= 0)
        m_entries[row].result = result;
}

int Navigator::push(const QVariant &page, const QVariantMap &arguments)
{
    const QMetaEnum pages = QMetaEnum::fromType<Page>();
    bool isNumber = false;
    const int value = page.toInt(&isNumber);
    // QML numbers arrive as doubles: 3.0 passes as page 3, while 3.5 truncates to 3, fails this
    // test and is refused; a string such as "3" parses but has neither type, so it is refused too.
    const bool whole = page.typeId() == QMetaType::Int ||
                       (page.typeId() == QMetaType::Double && page.toDouble() == double(value));
    // valueToKey returns null for a value outside the Page enum, so out-of-range numbers are
    // refused.
    const bool known = isNumber && whole && pages.valueToKey(value);
    if (!known) {
        refuse(u"no page %1 in the page table; nothing opened"_s.arg(page.isValid() ? page.toString()
                                                                                    : u"undefined"_s));
        return 0;
    }
    return to(Page(value), arguments);
}

QString Navigator::topPage() const
{
    return m_entries.isEmpty() ? QString() : m_entries.constLast().page;
}

int Navigator::topId() const
{
    return m_entries.isEmpty() ? 0 : m_entries.constLast().id;
}

QStringList Navigator::pages() const
{
    QStringList names;
    names.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        names.append(entry.page);
    return names;
}

const Navigator::Entry *Navigator::entry(int id) const
{
    const int row = indexOf(id);
    return row < 0 ? nullptr : &m_entries.at(row);
}

const Navigator::Entry *Navigator::top() const
{
    return m_entries.isEmpty() ? nullptr : &m_entries.constLast();
}

int Navigator::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant Navigator::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case KindRole:
        return QVariant::fromValue(entry.kind);
    case PageRole:
        return entry.page;
    case UrlRole:
        return entry.url;
    case ArgumentsRole:
        return entry.arguments;
    case AnimatedRole:
        return entry.animated;
    case CoveredRole:
        // Covered is computed on each read rather than stored, which is why stackUpdated
        // re-announces it for every row.
        return isCovered(index.row());
    case TransitionRole:
        return QVariant::fromValue(entry.transition);
    default:
        return {};
    }
}

QHash<int, QByteArray> Navigator::roles()
{
    return {{EntryIdRole, "entryId"},     {KindRole, "kind"},
            {PageRole, "page"},           {UrlRole, "url"},
            {ArgumentsRole, "arguments"}, {AnimatedRole, "animated"},
            {CoveredRole, "covered"},     {TransitionRole, "transition"}};
}

int Navigator::add(Kind kind, const QString &view, const QUrl &url, const QVariantMap &arguments,
                   ResultHandler onResult, bool animated, Transition transition)
{
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    Entry entry{m_nextId++, kind, view, url, arguments, std::move(onResult), animated, transition, {}};
    m_entries.append(entry);
    endInsertRows();
    stackUpdated();
    return entry.id;
}

int Navigator::indexOf(int id) const
{
    // Linear search by id; ids are unique because m_nextId only grows.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).id == id)
            return row;
    }
    return -1;
}

bool Navigator::isCovered(int row) const
{
    // Only a page above hides this row; dialogs and sheets above leave it visible, e.g. in [Page,
    // Page, Dialog] row 0 is covered and row 1 is not.
    for (qsizetype above = row + 1; above < m_entries.size(); ++above) {
        if (m_entries.at(above).kind == Kind::Page)
            return true;
    }
    return false;
}

void Navigator::stackUpdated()
{
    // A push or pop can change covered for any row below it, so the whole range is signalled.
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_entries.size()) - 1), {CoveredRole});
    Q_EMIT stackChanged();
}
