/*
 * Edits a vehicle's travel plan as an ordered list of station rows. onInit builds the rows from
 * the current plan, or from the quick station alone when the plan has fewer than two stops, and
 * loads recent lines. A trailing shop stop is kept out of the rows and becomes the returnToShop
 * flag instead. The user changes the rows through the station picker, deletion, reordering, count
 * edits and recent lines. startTravelPlan asks for confirmation, then posts planBody, which adds
 * the shop back when the flag is set.
 */
#include "vehicle_task_edit_controller.h"

#include "app/data/models/record_argument.h"
#include "app/modules/shared/dialog_util.h"
#include "app/navigation/navigator.h"
#include "app/utils/common_util.h"
#include "app/utils/http_util.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

VehicleTaskEditController::VehicleTaskEditController(QObject *parent) : PageController(parent) {}

void VehicleTaskEditController::onInit(const QVariantMap &arguments)
{
    m_currentPlan = recordArgument<CurrentPlan>(arguments.value(u"currentPlan"_s)).value_or(CurrentPlan{});
    m_allStations = recordListArgument<TravelStation>(arguments.value(u"allStations"_s));
    m_shopStation =
        recordArgument<TravelStation>(arguments.value(u"shopStation"_s)).value_or(TravelStation{});
    m_vehicle = recordArgument<VehicleModel>(arguments.value(u"vehicle"_s)).value_or(VehicleModel{});
    const auto quick =
        recordArgument<TravelStation>(arguments.value(u"quickTravelStation"_s)).value_or(TravelStation{});
    loadRecentLines();

    const QList<TravelStation> planned = m_currentPlan.travelStations.value_or(QList<TravelStation>());
    // returnToShop keeps its current value on this path, yet both signals are still emitted.
    if (planned.size() < 2) {
        m_rows = {quick};
    } else {
        m_rows = planned;
        // For example, stops A, B, shop give rows A, B with returnToShop on; planBody adds the
        // shop back on save.
        const bool endsAtShop = m_rows.last().id == m_shopStation.id;
        if (endsAtShop)
            m_rows.removeLast();
        m_returnToShop = endsAtShop;
    }
    Q_EMIT rowsChanged();
    Q_EMIT returnToShopChanged();
}

QStringList VehicleTaskEditController::recentLineTexts() const
{
    QStringList texts;
    // Each line becomes one string of bracketed names joined by arrows, for example 【A】→【B】 for
    // two stops.
    for (const RecentLine &line : m_recentLines) {
        QStringList names;
        for (const TravelStation &station : line.stations.value_or(QList<TravelStation>()))
            names.append(u"【"_s + station.name.value_or(QString()) + u"】"_s);
        texts.append(names.join(u"→"_s));
    }
    return texts;
}

void VehicleTaskEditController::loadRecentLines()
{
    HttpUtil(api()).get(
        QString::fromLatin1(recentLinesPath), {}, this, [this](const HttpUtil::Answer &answer) {
            // A failed answer, or one without recentLines, keeps the previous list.
            if (!HttpUtil::succeeded(answer) || !answer->contains(u"recentLines"_s))
                return;
            QList<RecentLine> lines;
            // A line without stops can be neither shown nor chosen.
            for (RecentLine &line : Records::listFrom<RecentLine>(answer->json(u"recentLines"_s))) {
                if (line.stations && !line.stations->isEmpty())
                    lines.append(std::move(line));
            }
            m_recentLines = std::move(lines);
            Q_EMIT recentLinesChanged();
        });
}

void VehicleTaskEditController::addStation2CurrentTravelStations()
{
    m_rows.append(TravelStation{});
    Q_EMIT rowsChanged();
    // The new empty row opens the picker at once, and stays empty if nothing is chosen.
    selectStation(int(m_rows.size()) - 1);
}

void VehicleTaskEditController::selectStation(int row)
{
    if (row < 0 || row >= m_rows.size() || !navigator())
        return;
    // Finished rows can't be changed, so no picker opens for them.
    if (m_rows.at(row).isFinish.value_or(false))
        return;
    // The row's id before the picker opens lets the callback check that the same row is still
    // there.
    const std::optional<qint64> before = m_rows.at(row).id;
    navigator()->to(Page::TravelStationSelect, {{u"allStations"_s, QVariant::fromValue(m_allStations)}},
                    [self = QPointer(this), row, before](const QVariant &result) {
                        if (!self || result.metaType() != QMetaType::fromType<TravelStation>())
                            return;
                        const auto chosen = result.value<TravelStation>();
                        // The rows may have changed meanwhile: only the row that asked takes it.
                        if (row >= self->m_rows.size() || self->m_rows.at(row).id != before ||
                            chosen.id == before)
                            return;
                        // replaceRow swaps in the whole chosen station, so a count typed for the
                        // old one is lost; the toast asks for it again.
                        if (self->m_rows.at(row).cnt)
                            self->toast(u"站点变更, 请重新填写数量"_s);
                        self->replaceRow(row, chosen);
                    });
}

void VehicleTaskEditController::replaceRow(int row, const TravelStation &station)
{
    m_rows[row] = station;
    Q_EMIT rowsChanged();
}

void VehicleTaskEditController::deleteStation(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_rows.at(row).isFinish.value_or(false)) {
        toast(u"已经完成的站点不允许变更"_s);
        return;
    }
    m_rows.removeAt(row);
    Q_EMIT rowsChanged();
}

void VehicleTaskEditController::onNumTextChange(const QString &text, int row)
{
    // Finished rows and out-of-range rows ignore typing.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).isFinish.value_or(false))
        return;
    // Stored without a redraw: the field already shows what was typed.
    if (text.isEmpty()) {
        // Empty text clears the count. Text that isn't a whole number leaves the previous count.
        m_rows[row].cnt.reset();
        return;
    }
    bool ok = false;
    const qint64 count = text.toLongLong(&ok);
    if (ok)
        m_rows[row].cnt = count;
}

void VehicleTaskEditController::moveStation(int from, int to)
{
    // to may equal the row count: it is a drop position between rows, and this value means after
    // the last row.
    if (from < 0 || from >= m_rows.size() || to < 0 || to > m_rows.size())
        return;
    // Moving down, taking the row out first shifts the drop slot up by one. With four rows, from 0
    // to 4 ends at index 3, and from 1 to 2 doesn't move.
    if (from < to)
        --to;
    if (from == to)
        return;
    m_rows.move(from, to);
    Q_EMIT rowsChanged();
}

void VehicleTaskEditController::selectHistory(int index)
{
    if (index < 0 || index >= m_recentLines.size())
        return;
    QList<TravelStation> stations = m_recentLines.at(index).stations.value_or(QList<TravelStation>());
    // The shop tail is stripped only when a named shop station is known. Otherwise the line is
    // taken whole and returnToShop keeps its value.
    if (m_shopStation.name && !stations.isEmpty()) {
        const bool endsAtShop = stations.last().id == m_shopStation.id;
        if (endsAtShop)
            stations.removeLast();
        setReturnToShop(endsAtShop);
    }
    m_rows = stations;
    Q_EMIT rowsChanged();
}

void VehicleTaskEditController::toggleReturnToShop()
{
    setReturnToShop(!m_returnToShop);
}

void VehicleTaskEditController::setReturnToShop(bool on)
{
    if (m_returnToShop == on)
        return;
    m_returnToShop = on;
    Q_EMIT returnToShopChanged();
}

Records::OrderedJsonObject VehicleTaskEditController::planBody() const
{
    QList<Records::OrderedJsonObject> stops;
    for (const TravelStation &row : m_rows)
        stops.append(row.toJson());
    // The shop is appended only when the flag is on and the shop has an id.
    if (m_returnToShop && m_shopStation.id)
        stops.append(m_shopStation.toJson());
    Records::OrderedJsonObject body;
    // Missing ids are sent as JSON null rather than left out.
    body.insert(u"vehicleId", m_vehicle.id ? QJsonValue(*m_vehicle.id) : QJsonValue(QJsonValue::Null));
    body.insert(u"travelStations", stops);
    body.insert(u"id", m_currentPlan.id ? QJsonValue(*m_currentPlan.id) : QJsonValue(QJsonValue::Null));
    body.insert(u"autoStart", true);
    return body;
}

void VehicleTaskEditController::startTravelPlan()
{
    // Every row needs a station before the dialog opens, so an empty row added by
    // addStation2CurrentTravelStations blocks it.
    for (const TravelStation &row : m_rows) {
        if (!row.id) {
            toast(u"请补充完整"_s);
            return;
        }
    }
    // While a save is running, no second dialog opens.
    if (!navigator() || m_saving.isBusy())
        return;
    DialogUtil::Options options;
    options.onConfirm = [self = QPointer(this)] {
        // The guard is only taken on confirm, so it is checked again here in case another confirm
        // already started a save.
        if (!self || !self->m_saving.take())
            return;
        HttpUtil(self->api())
            .postJson(
                QString::fromLatin1(savePath), self->planBody(), self,
                [self](const HttpUtil::Answer &answer) {
                    // Released whatever the answer, so a failed save can be confirmed again; only
                    // success closes the page.
                    self->m_saving.release();
                    if (HttpUtil::succeeded(answer))
                        self->close();
                },
                true);
    };
    DialogUtil::showDialog(navigator(), u"确认发布行程"_s, std::move(options));
}
