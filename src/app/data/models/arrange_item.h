#pragma once

#include "app/data/models/record.h"

// A whole number of seconds: an integer as it is, a number with a fraction cut
// toward zero; nothing for a number beyond 64 bits or another JSON type.
[[nodiscard]] std::optional<qint64> readWholeSeconds(const QJsonValue &seconds, const QJsonObject &);

// A person on a shift.
struct ArrangedUser
{
    std::optional<qint64> userId;
    std::optional<QString> name;
    std::optional<bool> isPartTime;
    std::optional<qint64> onlineSecondsOfDay;

    static const auto &fields()
    {
        using R = ArrangedUser;
        static const auto table = std::tuple{
            Records::field("userId", &R::userId),
            Records::field("name", &R::name),
            Records::field("isPartTime", &R::isPartTime),
            Records::field("onlineSecondsOfDay", &R::onlineSecondsOfDay)
                .readWith(readWholeSeconds)
                .required(),
        };
        return table;
    }
    // Nothing without a usable "onlineSecondsOfDay"; in a shift's list such a
    // person is skipped and the others kept.
    [[nodiscard]] static std::optional<ArrangedUser> fromJson(const QJsonObject &json)
    {
        return Records::parse<ArrangedUser>(json);
    }
    bool operator==(const ArrangedUser &) const = default;
};

// One work shift of the station with the people on it.
struct ArrangeItem
{
    std::optional<qint64> arrangeId; // absent for a day without a shift
    std::optional<QString> name;
    std::optional<QString> date;
    std::optional<QString> beginAt;
    std::optional<QString> endAt;
    std::optional<QList<ArrangedUser>> arrangedUsers;
    std::optional<bool> innerShopArrangeEnabled;

    static const auto &fields()
    {
        using R = ArrangeItem;
        static const auto table = std::tuple{
            Records::field("arrangeId", &R::arrangeId),
            Records::field("name", &R::name),
            Records::field("date", &R::date),
            Records::field("beginAt", &R::beginAt),
            Records::field("endAt", &R::endAt),
            Records::field("arrangedUsers", &R::arrangedUsers),
            Records::field("innerShopArrangeEnabled", &R::innerShopArrangeEnabled).orElse(false),
        };
        return table;
    }
    [[nodiscard]] static ArrangeItem fromJson(const QJsonObject &json)
    {
        return Records::read<ArrangeItem>(json);
    }
    bool operator==(const ArrangeItem &) const = default;
};

STATION_RECORD_EXTERN(ArrangedUser);
STATION_RECORD_EXTERN(ArrangeItem);
