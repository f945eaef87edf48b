/*
 * Maps an order's sign-for code to display text and instantiates record code for Goods,
 * AbnormalModel and OrderDetail.
 */
#include "app/data/models/order_detail.h"

using namespace Qt::StringLiterals;

std::optional<QString> readSignedTypeText(const QJsonValue &signedType, const QJsonObject &)
{
    // A missing, non-numeric or fractional value reads as -1 and so falls to the default: no text.
    switch (Records::readInteger(signedType).value_or(-1)) {
    case 0:
        return u"本人签收"_s;
    case 1:
        return u"指定位置签收"_s;
    case 2:
        return u"家人/邻居代收"_s;
    case 3:
        return u"其他"_s;
    default:
        return std::nullopt;
    }
}

STATION_RECORD_INSTANTIATE(Goods);
STATION_RECORD_INSTANTIATE(AbnormalModel);
STATION_RECORD_INSTANTIATE(OrderDetail);
