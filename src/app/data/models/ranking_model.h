/*
 * Declares two ranking records, a ranked person or vehicle and an origin's on-time rate, each read
 * from JSON through its fields() table with no fallbacks.
 */
#pragma once

#include "app/data/models/record.h"

// One row of a ranking (a rider, loader, butler or vehicle).
struct RankingModel
{
    std::optional<qint64> id;
    std::optional<QString> name;
    // The position as the server sends it; nothing here sorts or numbers the rows.
    std::optional<qint64> ranking;
    std::optional<qint64> taskCount;
    std::optional<double> onTimeRate; // percent: 97.5 is 97.5 %

    static const auto &fields()
    {
        using R = RankingModel;
        // Keys equal the member names; a missing one leaves its member absent.
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("ranking", &R::ranking),
            Records::field("taskCount", &R::taskCount),
            Records::field("onTimeRate", &R::onTimeRate),
        };
        return table;
    }
    [[nodiscard]] static RankingModel fromJson(const QJsonObject &json)
    {
        return Records::read<RankingModel>(json);
    }
    // Equality compares onTimeRate as a double, so only exactly equal rates match.
    bool operator==(const RankingModel &) const = default;
};

// The on-time rate of one order origin.
struct OnTimeRate
{
    std::optional<qint64> type;
    std::optional<QString> originName;
    std::optional<QString> rate; // percent as the server writes it, shown followed by "%"

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("type", &OnTimeRate::type),
            Records::field("originName", &OnTimeRate::originName),
            Records::field("rate", &OnTimeRate::rate),
        };
        return table;
    }
    [[nodiscard]] static OnTimeRate fromJson(const QJsonObject &json)
    {
        return Records::read<OnTimeRate>(json);
    }
    // Equality compares rate as text, so "97.5" and "97.50" differ.
    bool operator==(const OnTimeRate &) const = default;
};

STATION_RECORD_EXTERN(RankingModel);
STATION_RECORD_EXTERN(OnTimeRate);
