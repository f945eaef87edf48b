#pragma once

#include "app/data/models/record.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/status_list/status_list_model.h"
#include "app/navigation/page.h"
#include "app/widgets/load_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

class UserService;

// The working / resting list design shared by the rider, loader, butler and
// vehicle tabs: two filters with their counts, one list per filter, the load
// state, pull-to-refresh and the detail page of a row. A person switched to
// the role a list shows joins it: the list reloads, keeping what it shows
// until the answer.
class StatusListController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use one of the list controllers")
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
    Q_PROPERTY(int onlineCount READ onlineCount NOTIFY countsChanged)
    Q_PROPERTY(int offlineCount READ offlineCount NOTIFY countsChanged)
    Q_PROPERTY(LoadState::State loadState READ loadState NOTIFY loadStateChanged)
    Q_PROPERTY(StatusListModel *currentList READ currentList NOTIFY statusChanged)
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    Q_PROPERTY(QString shopName READ shopName NOTIFY shopNameChanged)

public:
    // The filter sent with every load.
    enum OnlineStatus { Offline = 0, Online = 1 };

    explicit StatusListController(QObject *parent = nullptr);

    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] int onlineCount() const { return m_onlineCount; }
    [[nodiscard]] int offlineCount() const { return m_offlineCount; }
    [[nodiscard]] LoadState::State loadState() const { return m_loadState; }
    // The list of a filter: 0 resting, 1 working.
    [[nodiscard]] StatusListModel *list(int status) const { return status == Online ? m_working : m_resting; }
    [[nodiscard]] StatusListModel *currentList() const { return list(m_status); }
    // The signed-in user's shop; a blank when there is none.
    [[nodiscard]] QString shopName() const;

    // Loads the current filter; a pull-to-refresh or retry keeps what is shown until the answer.
    Q_INVOKABLE void fetchData(bool isPullRefresh = true);
    // Tab 0 shows the working list, any other tab the resting list; a change loads it.
    Q_INVOKABLE void onPageChanged(int index);
    // Opens the detail page of a row of the current list; reloads when it returns true.
    Q_INVOKABLE void openDetail(int row);
    Q_INVOKABLE void openSettings();

    // Work-state codes in the order the lists show them; other codes are left out.
    static constexpr int stateOrder[] = {2, 6, 3, 4, 5, 1, 0};

    // Groups records by work state in stateOrder, keeping the server's order within a state.
    template<class R> [[nodiscard]] static QList<R> sortState(const QList<R> &records)
    {
        QList<R> sorted;
        for (const int state : stateOrder) {
            for (const R &record : records) {
                if (record.workingState && *record.workingState == state)
                    sorted.append(record);
            }
        }
        return sorted;
    }

Q_SIGNALS:
    void statusChanged();
    void countsChanged();
    void loadStateChanged();
    void shopNameChanged();

protected:
    struct Member
    {
        QString path;                 // the POST path of the list
        QString listKey;              // the answer's list
        Page detailPage = Page::Home; // the page a row opens
        QString detailArgument;       // its argument key, holding the row's record
        QString detailController;     // removed from the container before the detail opens
        bool reloadOnTrue = true;
        int userType = 0; // the role listed (1 rider, 2 loader, 3 butler); 0 for none
    };
    [[nodiscard]] virtual Member member() const = 0;
    // The answer's entries, as parsed, as row handles in the order the list shows them.
    [[nodiscard]] virtual QList<QVariant> rows(const QJsonArray &entries) const = 0;
    // What QML reads of a row (its delegate's `record`).
    [[nodiscard]] virtual QVariant view(const QVariant &handle) const = 0;

    void onInit(const QVariantMap &arguments) override;

private:
    void setLoadState(LoadState::State state);

    StatusListModel *m_working;
    StatusListModel *m_resting;
    int m_status = Online;
    int m_onlineCount = 0;
    int m_offlineCount = 0;
    LoadState::State m_loadState = LoadState::Success;
    // The latest request per filter (keyed by its status); older answers are dropped.
    AnswerTickets m_tickets;
    QMetaObject::Connection m_userConnection;

    STATION_SERVICE(UserService, userService, setUserService)
};

// What a list controller of R records returns from rows() and view(): a
// record of every object entry, read straight from the parsed answer;
// `grouped` sorts the rows by work state.
template<class R> [[nodiscard]] QList<QVariant> recordRows(const QJsonArray &entries, bool grouped)
{
    QList<R> records;
    records.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        if (entry.isObject())
            records.append(R::fromJson(entry.toObject()));
    }
    if (grouped)
        records = StatusListController::sortState(records);
    QList<QVariant> handles;
    handles.reserve(records.size());
    for (R &record : records)
        handles.append(QVariant::fromValue(std::make_shared<R>(std::move(record))));
    return handles;
}
