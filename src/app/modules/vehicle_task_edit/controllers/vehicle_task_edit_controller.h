#pragma once

#include "app/data/models/current_plan.h"
#include "app/data/models/recent_line.h"
#include "app/data/models/travel_station.h"
#include "app/data/models/vehicle_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/travel_stop_row.h"

// The travel-plan editor: an ordered list of stops, each with an optional
// count, optionally ending back at the shop, published with "发车". Rows are
// copies of the records they came from, so a count, a deletion or a move
// touches that row alone and never the vehicle page's records.
class VehicleTaskEditController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<TravelStopRow> rows READ rowsView NOTIFY rowsChanged)
    Q_PROPERTY(bool returnToShop READ returnToShop NOTIFY returnToShopChanged)
    // Empty when the shop's station has no name (no "回到门店" line).
    Q_PROPERTY(QString shopName READ shopName NOTIFY rowsChanged)
    // One text per recent line: "【一号站】→【二号站】".
    Q_PROPERTY(QStringList recentLines READ recentLineTexts NOTIFY recentLinesChanged)

public:
    static constexpr auto recentLinesPath = "/veh_manager/get_recent_lines";
    static constexpr auto savePath = "/veh_manager/save_travel_plan";

    explicit VehicleTaskEditController(QObject *parent = nullptr);

    [[nodiscard]] const QList<TravelStation> &rows() const { return m_rows; }
    [[nodiscard]] QList<TravelStopRow> rowsView() const { return TravelStopRow::listOf(m_rows); }
    [[nodiscard]] bool returnToShop() const { return m_returnToShop; }
    [[nodiscard]] QString shopName() const { return m_shopStation.name.value_or(QString()); }
    [[nodiscard]] QStringList recentLineTexts() const;
    [[nodiscard]] const QList<RecentLine> &recentLines() const { return m_recentLines; }

    Q_INVOKABLE void loadRecentLines();
    Q_INVOKABLE void addStation2CurrentTravelStations();
    Q_INVOKABLE void selectStation(int row);
    Q_INVOKABLE void deleteStation(int row);
    // An emptied field clears the count; text that is not a whole number leaves it.
    Q_INVOKABLE void onNumTextChange(const QString &text, int row);
    // Drops row `from` at gap `to` (0 before the first row, rowCount after the last).
    Q_INVOKABLE void moveStation(int from, int to);
    Q_INVOKABLE void selectHistory(int index);
    Q_INVOKABLE void toggleReturnToShop();
    Q_INVOKABLE void startTravelPlan();

    // The body "发车" sends.
    [[nodiscard]] Records::OrderedJsonObject planBody() const;

Q_SIGNALS:
    void rowsChanged();
    void returnToShopChanged();
    void recentLinesChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void setReturnToShop(bool on);
    void replaceRow(int row, const TravelStation &station);

    CurrentPlan m_currentPlan;
    QList<TravelStation> m_rows;
    QList<TravelStation> m_allStations;
    TravelStation m_shopStation;
    VehicleModel m_vehicle;
    bool m_returnToShop = true;
    QList<RecentLine> m_recentLines;
    BusyGuard m_saving;
};
