#pragma once

#include "app/data/models/order_status.h"
#include "app/data/models/task_model.h"
#include "app/data/models/vehicle_state_model.h"
#include "app/modules/real_time_orders/controllers/vehicle_card_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/widgets/load_state.h"
#include "app/widgets/task_list_model.h"

#include <QHash>
#include <QList>
#include <QString>

class HttpAnswer;
class UrlUtil;

// A tab of the board: its title and the status code it lists.
struct BoardTab
{
    Q_GADGET
    QML_VALUE_TYPE(boardTab)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int status MEMBER status)

public:
    QString name;
    int status = 0;

    friend bool operator==(const BoardTab &, const BoardTab &) = default;
};

// Which parts the cards of a board tab show.
struct BoardCardParts
{
    Q_GADGET
    QML_VALUE_TYPE(boardCardParts)
    Q_PROPERTY(bool divider MEMBER divider)
    Q_PROPERTY(bool butler MEMBER butler)
    Q_PROPERTY(bool loader MEMBER loader)
    Q_PROPERTY(bool community MEMBER community)
    Q_PROPERTY(bool strip MEMBER strip)

public:
    bool divider = false;
    bool butler = false;
    bool loader = false;
    bool community = false;
    bool strip = false;

    friend bool operator==(const BoardCardParts &, const BoardCardParts &) = default;
};

// The real-time order board: the tabs of the status group it was opened for,
// one order list per tab, paged loading of the current tab and, on the vehicle
// tabs, the vehicles' banners. Its actions open the pages that work on an order
// or a vehicle and reload the tab when those pages changed something.
class RealTimeOrdersController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // Calls the riders, loaders and butlers of the orders.
    Q_PROPERTY(UrlUtil *urlUtil READ urlUtil WRITE setUrlUtil NOTIFY servicesChanged)
    Q_PROPERTY(QString title READ title NOTIFY tabsChanged)
    // Fixed once the page starts.
    Q_PROPERTY(QList<BoardTab> tabs READ tabs NOTIFY tabsChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY statusChanged)
    // The status code of the current tab.
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool vehicleTab READ vehicleTab NOTIFY statusChanged)
    Q_PROPERTY(TaskListModel *currentList READ currentList NOTIFY statusChanged)
    Q_PROPERTY(VehicleCardModel *vehicleCards READ vehicleCards CONSTANT)
    Q_PROPERTY(LoadState::State loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(int pageNo READ pageNo NOTIFY pageNoChanged)
    // The text of the current tab's order button; empty on the tabs without one.
    Q_PROPERTY(QString actionText READ actionText NOTIFY statusChanged)
    // Which parts the current tab's cards show.
    Q_PROPERTY(BoardCardParts cardParts READ cardParts NOTIFY statusChanged)

public:
    static constexpr auto listPath = "/shop/order/list_info";
    static constexpr int pageSize = 10;

    explicit RealTimeOrdersController(QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QList<BoardTab> tabs() const;
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] int status() const { return statusCode(m_status); }
    [[nodiscard]] bool vehicleTab() const { return isVehicleTab(m_status); }
    [[nodiscard]] TaskListModel *currentList() const { return list(m_status); }
    // The list of a tab of this page's group; null for any other status.
    [[nodiscard]] TaskListModel *list(OrderStatus status) const { return m_lists.value(statusCode(status)); }
    [[nodiscard]] VehicleCardModel *vehicleCards() const { return m_vehicleCards; }
    // The banners of the last vehicle-tab answer, arrived vehicles first.
    [[nodiscard]] const QList<VehicleStateModel> &vehicleStates() const { return m_vehicleStates; }
    [[nodiscard]] LoadState::State loadState() const { return m_loadState; }
    [[nodiscard]] int pageNo() const { return m_pageNo; }
    [[nodiscard]] QString actionText() const;
    [[nodiscard]] BoardCardParts cardParts() const;

    // Loads page 0 again (and replaces the list), or the next page (appended).
    // A next page is never asked for on a vehicle tab, nor while a load runs.
    Q_INVOKABLE void fetchData(bool isPullRefresh = true);
    // The tab `index` became current (a tap on the bar or a swipe).
    Q_INVOKABLE void onPageChanged(int index);

    // The actions on the order in `row` of the current list.
    Q_INVOKABLE void goToDetail(int row);
    Q_INVOKABLE void dispatchOrder(int row);
    Q_INVOKABLE void rebindRider(int row);
    Q_INVOKABLE void rebindButler(int row);
    // The current tab's order button: dispatch, return to the counter or another butler.
    Q_INVOKABLE void tapAction(int row);
    Q_INVOKABLE void callRider(int row);
    Q_INVOKABLE void callLoader(int row);
    Q_INVOKABLE void callButler(int row);
    // "修改" on a vehicle card: the change page of its pending transfer task,
    // else the page that moves the vehicle's orders.
    Q_INVOKABLE void modifyTransfer(int card);
    void jumpTransferModify(const TransferTask &task);
    void transferRecord(qint64 vehicleId);

    // The app bar's scan and search icons.
    Q_INVOKABLE void openScan();
    Q_INVOKABLE void openSearch();

    // The banners in display order: arrived first, each group in the answer's
    // order; a repeated name takes the later banner in the earlier place.
    [[nodiscard]] static QList<VehicleStateModel> orderBanners(const QList<VehicleStateModel> &banners);

Q_SIGNALS:
    void tabsChanged();
    void statusChanged();
    void loadStateChanged();
    void pageNoChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void dealWithStatus(OrderStatus status);
    void setLoadState(LoadState::State state);
    void setPageNo(int pageNo);
    void applyAnswer(OrderStatus status, bool isPullRefresh, const HttpAnswer &answer);
    [[nodiscard]] const TaskModel *taskAt(int row) const;
    // A handler that reloads from page 0 when the page closes with true, or always.
    [[nodiscard]] std::function<void(const QVariant &)> reloadWhen(bool onlyOnTrue);

    QString m_title;
    OrderStatus m_status = OrderStatus::pending;
    QList<OrderStatus> m_tabs;
    int m_currentIndex = 0;
    QHash<int, TaskListModel *> m_lists;
    QList<VehicleStateModel> m_vehicleStates;
    VehicleCardModel *m_vehicleCards;
    LoadState::State m_loadState = LoadState::Success;
    int m_pageNo = 0;
    // Only the answer to the latest list request is applied (every tab change sends one).
    enum Load { List };
    AnswerTickets m_tickets;
    bool m_loading = false;
    BusyGuard m_rescheduling;

    STATION_SERVICE(UrlUtil, urlUtil, setUrlUtil)
};
