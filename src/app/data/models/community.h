/*
 * Defines four records read from JSON, each through a static table naming the JSON key for every
 * optional member. Community and Communities have the same two fields but are distinct types;
 * Butlers adds a working-state code; CommunityGroupListItem holds lists of the last two.
 * fromJson() for each hands its JSON to Records::read, which uses that table.
 */
#pragma once

#include "app/data/models/record.h"

// A community the station delivers to (a butler's communities page).
struct Community
{
    std::optional<qint64> id;
    std::optional<QString> name;

    static const auto &fields()
    {
        // Built once, on the first call, and returned by reference to every reader.
        static const auto table = std::tuple{
            Records::field("id", &Community::id),
            Records::field("name", &Community::name),
        };
        return table;
    }
    [[nodiscard]] static Community fromJson(const QJsonObject &json)
    {
        return Records::read<Community>(json);
    }
    bool operator==(const Community &) const = default;
};

// A community of a community group.
struct Communities
{
    std::optional<qint64> id;
    std::optional<QString> name;

    static const auto &fields()
    {
        // Same keys as Community's table, but a separate type, so a Communities value cannot be
        // compared with or passed as a Community.
        static const auto table = std::tuple{
            Records::field("id", &Communities::id),
            Records::field("name", &Communities::name),
        };
        return table;
    }
    [[nodiscard]] static Communities fromJson(const QJsonObject &json)
    {
        return Records::read<Communities>(json);
    }
    bool operator==(const Communities &) const = default;
};

// A butler of a community group, or one that can be assigned to a group.
struct Butlers
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<qint64> workingState; // not checked against the known codes

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("id", &Butlers::id),
            Records::field("name", &Butlers::name),
            Records::field("workingState", &Butlers::workingState),
        };
        return table;
    }
    [[nodiscard]] static Butlers fromJson(const QJsonObject &json) { return Records::read<Butlers>(json); }
    bool operator==(const Butlers &) const = default;
};

// A community group with its communities and butlers.
struct CommunityGroupListItem
{
    std::optional<qint64> id;
    std::optional<QString> name;
    // Elements are the Butlers and Communities records defined above, each with its own field
    // table.
    std::optional<QList<Butlers>> butlers;
    std::optional<QList<Communities>> communities;

    static const auto &fields()
    {
        using R = CommunityGroupListItem;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("butlers", &R::butlers),
            Records::field("communities", &R::communities),
        };
        return table;
    }
    [[nodiscard]] static CommunityGroupListItem fromJson(const QJsonObject &json)
    {
        return Records::read<CommunityGroupListItem>(json);
    }
    // Equality also compares both lists element by element, using the element types' own defaulted
    // operators.
    bool operator==(const CommunityGroupListItem &) const = default;
};

STATION_RECORD_EXTERN(Community);
STATION_RECORD_EXTERN(Communities);
STATION_RECORD_EXTERN(Butlers);
STATION_RECORD_EXTERN(CommunityGroupListItem);
