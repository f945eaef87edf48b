// The record parsers: one input, read as JSON text, goes to every record
// parser and writer.
#include "fuzz_entry.h"

#include "app/data/models/app_info_content.h"
#include "app/data/models/arrange_item.h"
#include "app/data/models/community.h"
#include "app/data/models/current_plan.h"
#include "app/data/models/delivery_log.h"
#include "app/data/models/inner_shop_model.h"
#include "app/data/models/location.h"
#include "app/data/models/mission_plan.h"
#include "app/data/models/order_detail.h"
#include "app/data/models/ranking_model.h"
#include "app/data/models/real_time_count_model.h"
#include "app/data/models/recent_line.h"
#include "app/data/models/rider_model.h"
#include "app/data/models/task_model.h"
#include "app/data/models/transfer_object.h"
#include "app/data/models/travel_plan_result.h"
#include "app/data/models/travel_station.h"
#include "app/data/models/user_detail.h"
#include "app/data/models/user_model.h"
#include "app/data/models/vehicle_detail_model.h"
#include "app/data/models/vehicle_model.h"
#include "app/data/models/vehicle_state_model.h"
#include "app/data/models/work_status_log.h"

#include <QJsonDocument>

#include <tuple>

namespace {

using AllRecords =
    std::tuple<Location, PickLocation, DeliveryLocation, OrderExtension, TaskModel, Goods, AbnormalModel,
               OrderDetail, TransferTask, ExtraData, VehicleStateModel, DeliveryLog, TransferObject,
               RealTimeCountModel, RankingModel, OnTimeRate, AppInfoContent, VehicleModel, Cabinet,
               VehicleDetailModel, TravelStation, RecentLine, CurrentTarget, CurrentPlan, Orders, Stations,
               TravelPlanResult, RiderModel, InnerShop, Station, UserDetail, MissionPlan, ArrangedUser,
               ArrangeItem, WorkStatusLog, Community, Communities, Butlers, CommunityGroupListItem,
               InnerShopModel, UserModel>;

// Takes the outcome of one parse; an empty optional means the reader refused the input and nothing
// more is checked. Otherwise the record goes through the QML variant conversion, and TravelStation
// and UserModel also through their toJson writers. Each size lands in a volatile, so the calls are
// kept even though nothing reads the result.
template<class R> void exercise(const std::optional<R> &record)
{
    if (!record)
        return;
    // The QML view and the writer must take whatever the reader built.
    volatile qsizetype sink = Records::toVariant(*record).size();
    // TravelStation's toJson result is serialized once more before its size is taken.
    if constexpr (std::is_same_v<R, TravelStation>)
        sink = record->toJson().toJson().size();
    if constexpr (std::is_same_v<R, UserModel>)
        sink = record->toJson().size();
    (void)sink;
}

// R::fromJson returns either R itself or std::optional<R>; the decltype test picks the branch at
// compile time and wraps a plain R, so exercise always sees an optional.
template<class R> void feedObject(const QJsonObject &json)
{
    // The record's own entry point, the one callers use.
    if constexpr (std::is_same_v<decltype(R::fromJson(json)), R>)
        exercise(std::optional<R>(R::fromJson(json)));
    else
        exercise(R::fromJson(json));
}

// Every value, not only arrays, is also handed to Records::listFrom<R>, and each record it yields
// is exercised; an object therefore meets both readers.
template<class R> void feedValue(const QJsonValue &value)
{
    if (value.isObject())
        feedObject<R>(value.toObject());
    for (const R &item : Records::listFrom<R>(value))
        exercise(std::optional<R>(item));
}

// The tuple pointer is never dereferenced: it only carries the record types, and the fold calls
// feedValue once per type in the tuple's order.
template<class... R> void feedAll(const QJsonValue &value, std::tuple<R...> *)
{
    (feedValue<R>(value), ...);
}

template<class... R> void keysOfAll(QStringList &keys, std::tuple<R...> *)
{
    (Records::collectKeys<R>(keys), ...);
}

} // namespace

int fuzzOneInput(const uint8_t *data, size_t size)
{
    // Inputs over 1,048,576 bytes (1 << 20) are skipped.
    if (size > 1 << 20)
        return 0;
    // Wraps the fuzzer's buffer without copying it; the data lives only for this call.
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Text that is not valid JSON stops here, before any record parser sees it.
    if (error.error != QJsonParseError::NoError)
        return 0;
    const QJsonValue top = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    feedAll(top, static_cast<AllRecords *>(nullptr));
    // Answers carry their lists under keys ("orders", "vehicles", ...).
    if (document.isObject()) {
        const QJsonObject object = document.object();
        // Goes one level down only: for {"orders":[...]} the array reaches every record type, but
        // values nested deeper are not fed on their own.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.value().isObject() || it.value().isArray())
                feedAll(it.value(), static_cast<AllRecords *>(nullptr));
        }
    }
    return 0;
}

QStringList fuzzDictionary()
{
    QStringList tokens = jsonTokens();
    QStringList keys;
    // Keys come from every record type, are deduplicated and sorted, and each is added as a quoted
    // JSON string after the JSON tokens.
    keysOfAll(keys, static_cast<AllRecords *>(nullptr));
    keys.removeDuplicates();
    keys.sort();
    for (const QString &key : std::as_const(keys))
        tokens.append(u'"' + key + u'"');
    return tokens;
}
