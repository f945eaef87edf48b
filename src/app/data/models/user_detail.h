/*
 * Plain data records for the person-detail answer. UserDetail holds the person's own fields and
 * nests one InnerShop and a list of Station, and each type has its own key-to-member table. Every
 * member is an optional, and fromJson returns a record rather than an optional, so a key the
 * server omits leaves its member unset instead of rejecting the object. InnerShop and Station
 * share the same three keys but keep separate tables and types.
 */
#pragma once

#include "app/data/models/location.h"
#include "app/data/models/record.h"

// A person's shop.
struct InnerShop
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<Location> location;

    // Built once, on the first call, as a function-local static and returned by reference, so
    // every read shares one table; each entry pairs a JSON key with the member it fills.
    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("id", &InnerShop::id),
            Records::field("name", &InnerShop::name),
            Records::field("location", &InnerShop::location),
        };
        return table;
    }
    // Cannot reject the object as a whole, because the return type has no empty case; missing keys
    // show up only as unset members.
    [[nodiscard]] static InnerShop fromJson(const QJsonObject &json)
    {
        return Records::read<InnerShop>(json);
    }
    // Compares every member, the nested optional Location included, so two shops differ when any
    // one of them does.
    bool operator==(const InnerShop &) const = default;
};

// A station listed for a person.
struct Station
{
    // Has the same keys as InnerShop but is a distinct type, so a Station and an InnerShop never
    // compare with each other.
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<Location> location;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("id", &Station::id),
            Records::field("name", &Station::name),
            Records::field("location", &Station::location),
        };
        return table;
    }
    [[nodiscard]] static Station fromJson(const QJsonObject &json) { return Records::read<Station>(json); }
    bool operator==(const Station &) const = default;
};

// The detail of one person ("/user/detail"). The answer's "location" is read by
// the detail pages themselves with Location::fromJson.
struct UserDetail
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> mobile;
    std::optional<qint64> userType;
    std::optional<qint64> shopId;
    std::optional<QString> shopName;
    std::optional<qint64> workingState;
    std::optional<qint64> workingStateTime;
    std::optional<qint64> waitingEndTime;
    std::optional<qint64> maxOrderCount;
    std::optional<qint64> totalOrderCount;
    std::optional<qint64> doingOrderCount;
    std::optional<qint64> takingOrderCount;
    std::optional<qint64> deliveringOrderCount;
    std::optional<qint64> maxTransferCount;
    std::optional<qint64> transferCount;
    std::optional<bool> isPartTime;
    std::optional<InnerShop> innerShop;
    // Filled with 0 through the table's orElse when the answer gives no count, so unlike its
    // neighbours it comes out set.
    std::optional<qint64> communityCount;
    // An unset list (key absent) and a set but empty list are different states, and a check for
    // stations must handle both.
    std::optional<QList<Station>> stations;

    // Entries follow the member order, and this table is all that Records::read is given for the
    // type, so a new member needs an entry here to be read at all.
    static const auto &fields()
    {
        using R = UserDetail;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("mobile", &R::mobile),
            Records::field("userType", &R::userType),
            Records::field("shopId", &R::shopId),
            Records::field("shopName", &R::shopName),
            Records::field("workingState", &R::workingState),
            Records::field("workingStateTime", &R::workingStateTime),
            Records::field("waitingEndTime", &R::waitingEndTime),
            Records::field("maxOrderCount", &R::maxOrderCount),
            Records::field("totalOrderCount", &R::totalOrderCount),
            Records::field("doingOrderCount", &R::doingOrderCount),
            Records::field("takingOrderCount", &R::takingOrderCount),
            Records::field("deliveringOrderCount", &R::deliveringOrderCount),
            Records::field("maxTransferCount", &R::maxTransferCount),
            Records::field("transferCount", &R::transferCount),
            Records::field("isPartTime", &R::isPartTime),
            Records::field("innerShop", &R::innerShop),
            Records::field("communityCount", &R::communityCount).orElse(0),
            Records::field("stations", &R::stations),
        };
        return table;
    }
    [[nodiscard]] static UserDetail fromJson(const QJsonObject &json)
    {
        return Records::read<UserDetail>(json);
    }
    bool operator==(const UserDetail &) const = default;
};

// Paired with the STATION_RECORD_INSTANTIATE lines in user_detail.cpp; a record added to this
// header needs a line in both places.
STATION_RECORD_EXTERN(InnerShop);
STATION_RECORD_EXTERN(Station);
STATION_RECORD_EXTERN(UserDetail);
