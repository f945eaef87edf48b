#pragma once

#include "app/modules/shared/page_controller.h"
#include "app/widgets/task_list_model.h"

#include <QString>

#include <optional>

// Order search by order number: the clipboard's text is offered in the field
// once the page shows, a submit searches, and a result opens its detail.
class SearchPageController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // The field's text as the user last edited it (the clipboard's offer leaves it).
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(TaskListModel *tasks READ tasks CONSTANT)

public:
    static constexpr auto searchPath = "/task/search";

    explicit SearchPageController(QObject *parent = nullptr);

    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] TaskListModel *tasks() const { return m_tasks; }

    // Whether the detail of an order in this state offers its repair actions.
    [[nodiscard]] static bool showsRepair(std::optional<qint64> taskStatus);
    // The clipboard's plain text; nothing when it holds none.
    [[nodiscard]] static std::optional<QString> getClipboardData();

    // Offers the clipboard's text to the field (the page's ready step).
    void offerClipboard();
    // Searches `text` as it stands; a later search's answer replaces an earlier one's.
    Q_INVOKABLE void searchWithKey(const QString &text);
    Q_INVOKABLE void openTask(int index);

Q_SIGNALS:
    void searchTextChanged();
    // The field is to show `text`, its cursor at the end.
    void fieldFilled(const QString &text);

protected:
    void onReady() override { offerClipboard(); }

private:
    QString m_searchText;
    TaskListModel *m_tasks;
    enum Load { Search };
    AnswerTickets m_tickets;
};
