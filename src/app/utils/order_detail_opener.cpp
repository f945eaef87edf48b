/*
 * Fetches an order's detail by id and opens the detail page with it, building both the page's
 * TaskModel and its OrderDetail from the same answer object.
 */
#include "app/utils/order_detail_opener.h"

#include "app/data/models/order_detail.h"
#include "app/data/models/task_model.h"
#include "app/navigation/navigator.h"
#include "app/utils/http_util.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace OrderDetailOpener {

void open(ApiClient *api, Navigator *navigator, QObject *context, const QVariant &orderId,
          std::function<bool()> stillWanted)
{
    HttpUtil(api).post(QString::fromLatin1(path), {{u"orderId"_s, orderId}}, context,
                       [navigator = QPointer(navigator),
                        stillWanted = std::move(stillWanted)](const HttpUtil::Answer &answer) {
                           // Nothing opens on a failed answer or when the navigator was destroyed
                           // during the wait, since the QPointer then reads null. Nothing opens
                           // either when stillWanted says no; an empty stillWanted is not asked.
                           if (!HttpUtil::succeeded(answer) || !navigator || (stillWanted && !stillWanted()))
                               return;
                           const QJsonObject json = answer->object();
                           navigator->to(
                               Page::OrderDetail,
                               {{u"taskModel"_s, QVariant::fromValue(TaskModel::fromJson(json))},
                                {u"orderDetail"_s, QVariant::fromValue(OrderDetail::fromJson(json))}});
                       },
                       {.useLoading = true});
}

} // namespace OrderDetailOpener
