/*
 * Declares the order detail record and the cargo lines and exception reports nested in it, each a
 * struct of optional members filled from JSON through its fields() table. OrderDetail reads four
 * points as nested Location objects and holds lists of Goods and AbnormalModel, and it keeps
 * "signedType" only as display text produced by readSignedTypeText. Its list and flag entries
 * carry fallbacks, while the other members stay absent when their key is missing.
 */
#pragma once

#include "app/data/models/location.h"
#include "app/data/models/record.h"

// One cargo line of an order.
struct Goods
{
    std::optional<QString> cargoName;
    std::optional<qint64> cargoNum;
    std::optional<QString> cargoSpec;
    std::optional<QString> cargoUnit;
    // The only fractional cargo value; it has no fallback, so a line without a weight keeps it
    // absent.
    std::optional<double> cargoWeight;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("cargoName", &Goods::cargoName),
            Records::field("cargoNum", &Goods::cargoNum),
            Records::field("cargoSpec", &Goods::cargoSpec),
            Records::field("cargoUnit", &Goods::cargoUnit),
            Records::field("cargoWeight", &Goods::cargoWeight),
        };
        return table;
    }
    [[nodiscard]] static Goods fromJson(const QJsonObject &json) { return Records::read<Goods>(json); }
    bool operator==(const Goods &) const = default;
};

// One exception report of an order.
struct AbnormalModel
{
    std::optional<qint64> id;
    std::optional<qint64> orderId;
    std::optional<qint64> updateTime;
    std::optional<qint64> userId;
    std::optional<QString> userName;
    std::optional<QString> userMobile;
    std::optional<qint64> abnormalCategory;
    // A number here, while the reason beside it is free text.
    std::optional<qint64> abnormalType;
    std::optional<QString> abnormalReason;
    // Falls back to an empty list, so a report without pictures still holds a list after fromJson.
    std::optional<QStringList> imageList;

    static const auto &fields()
    {
        using R = AbnormalModel;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("orderId", &R::orderId),
            Records::field("updateTime", &R::updateTime),
            Records::field("userId", &R::userId),
            Records::field("userName", &R::userName),
            Records::field("userMobile", &R::userMobile),
            Records::field("abnormalCategory", &R::abnormalCategory),
            Records::field("abnormalType", &R::abnormalType),
            Records::field("abnormalReason", &R::abnormalReason),
            Records::field("imageList", &R::imageList).orElse(QStringList()),
        };
        return table;
    }
    [[nodiscard]] static AbnormalModel fromJson(const QJsonObject &json)
    {
        return Records::read<AbnormalModel>(json);
    }
    // OrderDetail's own defaulted == relies on this one, because comparing abnormalList compares
    // its elements.
    bool operator==(const AbnormalModel &) const = default;
};

// Who signed for the order, as shown: "signedType" 0 to 3; any other value none.
[[nodiscard]] std::optional<QString> readSignedTypeText(const QJsonValue &signedType, const QJsonObject &);

// The full order of the order detail page. The same "/order/detail" answer also
// fills a TaskModel; a missing "community" stays absent here.
struct OrderDetail
{
    std::optional<qint64> taskType;
    std::optional<qint64> userOrderTime;
    std::optional<QString> butlerName;
    std::optional<QString> deliveryAddress;
    // Each point is read through Location's table ("lat", "lng"); a missing object leaves the
    // point absent, and a present one may still lack a coordinate, unlike what
    // Location::fromArgument accepts.
    std::optional<Location> pickLocation;
    std::optional<QString> cargoSpace;
    std::optional<QString> community;
    std::optional<QString> serial;
    std::optional<qint64> takeTime;
    std::optional<qint64> planFinishTime;
    std::optional<QString> riderMobile;
    std::optional<Location> deliveryLocation;
    std::optional<Location> orderLocation;
    // Falls back to false in the table, so a parsed order reads as not canceled when the key is
    // missing.
    std::optional<bool> isCanceled;
    std::optional<QString> vehicleName;
    std::optional<QString> contactMobile;
    std::optional<qint64> taskStatus;
    std::optional<QString> abnormalReason;
    std::optional<qint64> id;
    std::optional<QString> loaderMobile;
    std::optional<QString> pickAddress;
    std::optional<QString> receiverMobile;
    std::optional<QString> title;
    std::optional<QString> receiverName;
    std::optional<qint64> relayTime;
    std::optional<qint64> orderFinishTime;
    std::optional<qint64> deliveryType;
    std::optional<qint64> cabinetIndex;
    std::optional<qint64> scheduleTime;
    std::optional<qint64> originType;
    std::optional<QString> loaderName;
    std::optional<QString> riderName;
    std::optional<QString> remark;
    std::optional<qint64> loadTime;
    std::optional<QString> butlerMobile;
    // Falls back to an empty list, so a parsed order holds a list even when it has no reports.
    std::optional<QList<AbnormalModel>> abnormalList;
    // Has no JSON key of its own: the table fills it from "signedType", so it is absent for a
    // missing key and for any code outside 0 to 3.
    std::optional<QString> signedTypeText;
    std::optional<QStringList> signedImageList;
    // Falls back to false, so the address counts as not editable unless the answer says otherwise.
    std::optional<bool> isAddressModifyAble;
    std::optional<QString> stationName;
    // The page starts with an empty cargo list until its answer arrives.
    std::optional<QList<Goods>> cargoList = QList<Goods>();
    std::optional<Location> finishedLocation;

    static const auto &fields()
    {
        using R = OrderDetail;
        // Keys equal the member names except "signedType", whose entry is renamed "signedTypeText"
        // and parsed by readSignedTypeText. cargoList also falls back to an empty list here, so it
        // is a list both before and after fromJson.
        static const auto table = std::tuple{
            Records::field("taskType", &R::taskType),
            Records::field("userOrderTime", &R::userOrderTime),
            Records::field("butlerName", &R::butlerName),
            Records::field("deliveryAddress", &R::deliveryAddress),
            Records::field("pickLocation", &R::pickLocation),
            Records::field("cargoSpace", &R::cargoSpace),
            Records::field("community", &R::community),
            Records::field("serial", &R::serial),
            Records::field("takeTime", &R::takeTime),
            Records::field("planFinishTime", &R::planFinishTime),
            Records::field("riderMobile", &R::riderMobile),
            Records::field("deliveryLocation", &R::deliveryLocation),
            Records::field("orderLocation", &R::orderLocation),
            Records::field("isCanceled", &R::isCanceled).orElse(false),
            Records::field("vehicleName", &R::vehicleName),
            Records::field("contactMobile", &R::contactMobile),
            Records::field("taskStatus", &R::taskStatus),
            Records::field("abnormalReason", &R::abnormalReason),
            Records::field("id", &R::id),
            Records::field("loaderMobile", &R::loaderMobile),
            Records::field("pickAddress", &R::pickAddress),
            Records::field("receiverMobile", &R::receiverMobile),
            Records::field("title", &R::title),
            Records::field("receiverName", &R::receiverName),
            Records::field("relayTime", &R::relayTime),
            Records::field("orderFinishTime", &R::orderFinishTime),
            Records::field("deliveryType", &R::deliveryType),
            Records::field("cabinetIndex", &R::cabinetIndex),
            Records::field("scheduleTime", &R::scheduleTime),
            Records::field("originType", &R::originType),
            Records::field("loaderName", &R::loaderName),
            Records::field("riderName", &R::riderName),
            Records::field("remark", &R::remark),
            Records::field("loadTime", &R::loadTime),
            Records::field("butlerMobile", &R::butlerMobile),
            Records::field("abnormalList", &R::abnormalList).orElse(QList<AbnormalModel>()),
            Records::field("signedType", &R::signedTypeText)
                .named("signedTypeText")
                .readWith(readSignedTypeText),
            Records::field("signedImageList", &R::signedImageList).orElse(QStringList()),
            Records::field("isAddressModifyAble", &R::isAddressModifyAble).orElse(false),
            Records::field("stationName", &R::stationName),
            Records::field("cargoList", &R::cargoList).orElse(QList<Goods>()),
            Records::field("finishedLocation", &R::finishedLocation),
        };
        return table;
    }
    [[nodiscard]] static OrderDetail fromJson(const QJsonObject &json)
    {
        return Records::read<OrderDetail>(json);
    }
    // Compares every member, nested Location, Goods and AbnormalModel values included, so each of
    // those types needs its own ==, which each of them defaults.
    bool operator==(const OrderDetail &) const = default;
};

// Paired with the three STATION_RECORD_INSTANTIATE lines in order_detail.cpp.
STATION_RECORD_EXTERN(Goods);
STATION_RECORD_EXTERN(AbnormalModel);
STATION_RECORD_EXTERN(OrderDetail);
