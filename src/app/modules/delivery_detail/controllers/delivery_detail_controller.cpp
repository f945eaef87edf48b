/*
 * Shows an order's delivery log. onInit takes the order from the page arguments and asks the
 * server for its log lines by order id. logRows turns each stored line into a map of kind,
 * formatted time and message for the timeline.
 */
#include "delivery_detail_controller.h"

#include "app/data/models/record_argument.h"
#include "app/utils/date_util.h"
#include "app/utils/http_util.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

DeliveryDetailController::DeliveryDetailController(QObject *parent) : PageController(parent) {}

void DeliveryDetailController::onInit(const QVariantMap &arguments)
{
    // A missing or unreadable model keeps the default with no id, so fetchData then sends nothing.
    if (std::optional<TaskModel> model = recordArgument<TaskModel>(arguments.value(u"model"_s)))
        m_model = std::move(*model);
    fetchData();
}

void DeliveryDetailController::fetchData()
{
    // Without an order there is no log to ask for.
    if (!m_model.id)
        return;
    HttpUtil(api()).post(QString::fromLatin1(logsPath), {{u"orderId"_s, *m_model.id}}, this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             // Each success replaces the whole log instead of appending to it.
                             m_logs = Records::listFrom<DeliveryLog>(answer->json(u"orderLogs"_s));
                             Q_EMIT logsChanged();
                         },
                         {.useLoading = true});
}

QVariantList DeliveryDetailController::logRows() const
{
    QVariantList rows;
    // One row per stored line, in the order the server returned them.
    rows.reserve(m_logs.size());
    for (const DeliveryLog &log : m_logs) {
        // A line without its kind or message shows it empty; one without a time shows epoch 0.
        rows.append(QVariantMap{
            {u"typeName"_s, log.typeName.value_or(QString())},
            {u"timeText"_s, DateUtil::formatSeconds(log.timestamp.value_or(0))},
            {u"message"_s, log.message.value_or(QString())},
        });
    }
    return rows;
}
