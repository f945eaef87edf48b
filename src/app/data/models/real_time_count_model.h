/*
 * Declares the live order counters, one optional number per order status, read from JSON through
 * fields(). count() maps an OrderStatus to its member, and filled() and zero() write every member
 * through the same table, so a new counter needs both a table entry and a case in count().
 */
#pragma once

#include "app/data/models/order_status.h"
#include "app/data/models/record.h"

// The sixteen live order counters, one per OrderStatus, from the socket's
// "order_count" event and from "/shop/order/count".
struct RealTimeCountModel
{
    // Has no initializer, yet its table entry falls back to 0, so it is absent when built without
    // JSON but 0 after fromJson with the key missing.
    std::optional<qint64> preparing;
    std::optional<qint64> abnormal;
    std::optional<qint64> arrived;
    std::optional<qint64> arriving;
    std::optional<qint64> delivering;
    std::optional<qint64> loaded;
    std::optional<qint64> loading;
    std::optional<qint64> pending;
    std::optional<qint64> relaying;
    std::optional<qint64> taking;
    std::optional<qint64> externalCreated;
    std::optional<qint64> externalAccepted;
    std::optional<qint64> externalArrived;
    std::optional<qint64> externalDelivering;
    // Built without JSON these two are 0, the rest absent.
    std::optional<qint64> abnormalAddress = 0;
    // Its JSON key is "loader_taking", the only snake-case key; the entry is named "loaderTaking".
    std::optional<qint64> loaderTaking = 0;

    static const auto &fields()
    {
        using R = RealTimeCountModel;
        // Only preparing, abnormalAddress and loaderTaking fall back to 0; the other thirteen stay
        // absent when their key is missing.
        static const auto table = std::tuple{
            Records::field("preparing", &R::preparing).orElse(0),
            Records::field("abnormal", &R::abnormal),
            Records::field("arrived", &R::arrived),
            Records::field("arriving", &R::arriving),
            Records::field("delivering", &R::delivering),
            Records::field("loaded", &R::loaded),
            Records::field("loading", &R::loading),
            Records::field("pending", &R::pending),
            Records::field("relaying", &R::relaying),
            Records::field("taking", &R::taking),
            Records::field("externalCreated", &R::externalCreated),
            Records::field("externalAccepted", &R::externalAccepted),
            Records::field("externalArrived", &R::externalArrived),
            Records::field("externalDelivering", &R::externalDelivering),
            Records::field("abnormalAddress", &R::abnormalAddress).orElse(0),
            Records::field("loader_taking", &R::loaderTaking).named("loaderTaking").orElse(0),
        };
        return table;
    }
    [[nodiscard]] static RealTimeCountModel fromJson(const QJsonObject &json)
    {
        return Records::read<RealTimeCountModel>(json);
    }
    // Every counter given as the same number (the live channel starts from zero()).
    [[nodiscard]] static RealTimeCountModel filled(qint64 count);
    // Unlike a default-built model, every counter here is 0, not only the two initialized ones.
    [[nodiscard]] static RealTimeCountModel zero() { return filled(0); }

    // The counter of one order status.
    [[nodiscard]] std::optional<qint64> count(OrderStatus status) const;

    bool operator==(const RealTimeCountModel &) const = default;
};

STATION_RECORD_EXTERN(RealTimeCountModel);
