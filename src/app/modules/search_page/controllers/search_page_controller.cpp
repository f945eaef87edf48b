/*
 * Order search. When the page is ready, the clipboard's text goes to the field through
 * fieldFilled. searchWithKey posts the text and fills the task list model, and a ticket keeps only
 * the newest search's answer. openTask opens the order's detail with the chosen task and whether
 * its repair actions show.
 */
#include "search_page_controller.h"

#include "app/data/models/task_model.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/utils/http_util.h"
#include "app/widgets/task_list_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>

using namespace Qt::StringLiterals;

SearchPageController::SearchPageController(QObject *parent)
    : PageController(parent), m_tasks(new TaskListModel(this))
{}

void SearchPageController::setSearchText(const QString &text)
{
    // No signal when the text is unchanged, so a binding that writes the same text back does not
    // loop.
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

bool SearchPageController::showsRepair(std::optional<qint64> taskStatus)
{
    if (!taskStatus)
        return false;
    // Only the states listed give true; every other state gives false, and so does a missing one.
    switch (*taskStatus) {
    case 0:
    case 1:
    case 5:
    case 10:
    case 11:
        return true;
    default:
        return false;
    }
}

std::optional<QString> SearchPageController::getClipboardData()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // With no clipboard object there is nothing to offer.
    if (!clipboard)
        return std::nullopt;
    const QString text = clipboard->text();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

void SearchPageController::offerClipboard()
{
    // Offered as it stands: an order number copied with blanks keeps them.
    if (const std::optional<QString> text = getClipboardData())
        Q_EMIT fieldFilled(*text);
}

void SearchPageController::searchWithKey(const QString &text)
{
    // Each search takes a new ticket. If search A is sent and then B, A's answer is dropped even
    // when it arrives after B's.
    const AnswerTickets::Ticket search = m_tickets.issue(Search);
    HttpUtil(api()).post(QString::fromLatin1(searchPath), {{u"s"_s, text}}, this,
                         [this, search](const HttpUtil::Answer &answer) {
                             if (!m_tickets.isLatest(Search, search) || !HttpUtil::succeeded(answer))
                                 return;
                             // An answer without a list found nothing.
                             m_tasks->setTasks(Records::listFrom<TaskModel>(answer->json(u"tasks"_s)));
                         },
                         {.useLoading = true});
}

void SearchPageController::openTask(int index)
{
    // An index outside the current list, or a missing navigator, does nothing.
    if (index < 0 || index >= m_tasks->count() || !navigator())
        return;
    // Any OrderDetailController left in the container is dropped before navigating, so the detail
    // page does not start from it.
    if (container())
        container()->remove(u"OrderDetailController"_s);
    const TaskModel &task = m_tasks->at(index);
    navigator()->to(Page::OrderDetail, {{u"taskModel"_s, QVariant::fromValue(task)},
                                        {u"showRepair"_s, showsRepair(task.taskStatus)}});
}
