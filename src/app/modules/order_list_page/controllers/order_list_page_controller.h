#pragma once

#include "app/modules/shared/page_controller.h"
#include "app/widgets/load_state.h"
#include "app/widgets/refresh_controller.h"
#include "app/widgets/task_list_model.h"

#include <QString>

#include <optional>

// The finished orders of one period and one outcome, twenty a page: the
// first load with the loading view, pull-to-refresh and retry from page 0,
// load-more from nextPage, and a card's order detail.
class OrderListPageController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TaskListModel *orders READ orders CONSTANT)
    Q_PROPERTY(int nextPage READ nextPage NOTIFY nextPageChanged)
    Q_PROPERTY(LoadState::State loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // The list's pull and load-more gestures, finished when their answer comes.
    Q_PROPERTY(RefreshController *refreshController READ refreshController CONSTANT)

public:
    static constexpr auto listPath = "/shop/order/history/list";
    static constexpr int pageSize = 20;

    explicit OrderListPageController(QObject *parent = nullptr);

    [[nodiscard]] TaskListModel *orders() const { return m_orders; }
    [[nodiscard]] int nextPage() const { return m_nextPage; }
    [[nodiscard]] LoadState::State loadState() const { return m_loadState; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] RefreshController *refreshController() const { return m_refresh; }

    // The period word, the outcome word and "订单". A range leaves out a
    // date it was not given.
    [[nodiscard]] static QString titleFor(std::optional<int> period, std::optional<int> status,
                                          const std::optional<QString> &startTime,
                                          const std::optional<QString> &endTime);

    // A reload asks for page 0, a load-more for nextPage; without isPullRefresh
    // the loading view shows until the answer.
    Q_INVOKABLE void loadOrdersWithPeriod(bool isPullRefresh = true, bool isReload = true,
                                          bool useLoading = false);
    // Opens the order of a card; a detail closing with true reloads the list.
    Q_INVOKABLE void goToDetail(int index);
    Q_INVOKABLE void openSearch();

Q_SIGNALS:
    void nextPageChanged();
    void loadStateChanged();
    void titleChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    // After the page's first frame: the first load.
    void onReady() override { loadOrdersWithPeriod(false); }

private:
    void setLoadState(LoadState::State state);
    void setNextPage(int page);

    TaskListModel *m_orders;
    RefreshController *m_refresh;
    int m_nextPage = 0;
    LoadState::State m_loadState = LoadState::Success;
    std::optional<int> m_period;
    std::optional<int> m_status;
    std::optional<QString> m_startTime;
    std::optional<QString> m_endTime;
    // Every reload takes a ticket and a next page joins the latest: answers
    // of loads an older reload began are dropped.
    enum Load { Reload };
    AnswerTickets m_tickets;
};
