/*
 * Declares the three records of a vehicle travel plan. TravelPlanResult holds its stations and a
 * flat orders list, each Stations holds its own Orders, and points keeps the route unparsed.
 * Reading a plan reads the nested lists element by element through each record's fields() table,
 * skipping any element that is not a JSON object. None of these rows has a default or is required,
 * so any field may be absent after fromJson.
 */
#pragma once

#include "app/data/models/record.h"

// An order of a station vehicle's plan (keys "latitude" and "longitude").
struct Orders
{
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<qint64> deliveryStatus;
    // Doubles with no default; a missing coordinate stays absent.
    std::optional<double> latitude;
    std::optional<double> longitude;

    static const auto &fields()
    {
        using R = Orders;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("title", &R::title),
            Records::field("deliveryStatus", &R::deliveryStatus),
            Records::field("latitude", &R::latitude),
            Records::field("longitude", &R::longitude),
        };
        return table;
    }
    // Cannot fail: with no required row, every object parses.
    [[nodiscard]] static Orders fromJson(const QJsonObject &json) { return Records::read<Orders>(json); }
    bool operator==(const Orders &) const = default;
};

// A station of the plan with the orders to deliver there.
struct Stations
{
    std::optional<qint64> id; // compared with TravelPlanResult::currentStation
    std::optional<QString> name;
    std::optional<double> latitude;
    std::optional<double> longitude;
    // A list of records. From [{"id":1}, 7, {"id":2}] it keeps two Orders, because 7 is not an
    // object. A value that is not an array leaves the whole list absent.
    std::optional<QList<Orders>> orders;

    static const auto &fields()
    {
        using R = Stations;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("latitude", &R::latitude),
            Records::field("longitude", &R::longitude),
            Records::field("orders", &R::orders),
        };
        return table;
    }
    [[nodiscard]] static Stations fromJson(const QJsonObject &json) { return Records::read<Stations>(json); }
    bool operator==(const Stations &) const = default;
};

// The travel plan of one of the station's vehicles ("/shop/vehicle/travel_plan").
struct TravelPlanResult
{
    std::optional<qint64> id;
    std::optional<qint64> vehicleId;
    std::optional<qint64> currentStation;
    std::optional<qint64> status; // the flat answer's "status"
    std::optional<QList<Stations>> stations;
    // The same Orders record as inside Stations, read the same way.
    std::optional<QList<Orders>> orders;
    // Route segments, unparsed: each a list of {"lat", "lng"} objects.
    std::optional<QJsonArray> points;

    // toJson writes these keys in this order and writes an absent row as null. points reaches QML
    // as a plain variant list of its JSON contents.
    static const auto &fields()
    {
        using R = TravelPlanResult;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("vehicleId", &R::vehicleId),
            Records::field("currentStation", &R::currentStation),
            Records::field("status", &R::status),
            Records::field("stations", &R::stations),
            Records::field("orders", &R::orders),
            Records::field("points", &R::points),
        };
        return table;
    }
    [[nodiscard]] static TravelPlanResult fromJson(const QJsonObject &json)
    {
        return Records::read<TravelPlanResult>(json);
    }
    // Compares the nested lists element by element through Stations and Orders equality.
    bool operator==(const TravelPlanResult &) const = default;
};

STATION_RECORD_EXTERN(Orders);
STATION_RECORD_EXTERN(Stations);
STATION_RECORD_EXTERN(TravelPlanResult);
