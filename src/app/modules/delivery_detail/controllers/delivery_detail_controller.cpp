#include "delivery_detail_controller.h"

#include "app/utils/date_util.h"
#include "app/utils/http_util.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

DeliveryDetailController::DeliveryDetailController(QObject *parent) : PageController(parent) {}

void DeliveryDetailController::onInit(const QVariantMap &arguments)
{
    const QVariant model = arguments.value(u"model"_s);
    if (model.metaType() == QMetaType::fromType<TaskModel>())
        m_model = model.value<TaskModel>();
    else if (model.typeId() == QMetaType::QVariantMap)
        m_model = TaskModel::fromJson(QJsonObject::fromVariantMap(model.toMap()));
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
                             QList<DeliveryLog> logs;
                             for (const QVariant &entry : answer->value(u"orderLogs"_s).toList()) {
                                 if (entry.canConvert<QVariantMap>())
                                     logs.append(
                                         DeliveryLog::fromJson(QJsonObject::fromVariantMap(entry.toMap())));
                             }
                             m_logs = std::move(logs);
                             Q_EMIT logsChanged();
                         },
                         {.useLoading = true});
}

QVariantList DeliveryDetailController::logRows() const
{
    QVariantList rows;
    rows.reserve(m_logs.size());
    for (const DeliveryLog &log : m_logs) {
        // A line without its kind or message shows it empty; one without a time shows epoch 0.
        rows.append(QVariantMap{
            {u"typeName"_s, log.typeName.value_or(QString())},
            {u"timeText"_s,
             DateUtil::formatDateMs(log.timestamp.value_or(0) * 1000, QString::fromLatin1(timeFormat))},
            {u"message"_s, log.message.value_or(QString())},
        });
    }
    return rows;
}
