#pragma once

#include "app/data/models/delivery_log.h"
#include "app/data/models/task_model.h"
#include "app/modules/shared/page_controller.h"

#include <QList>
#include <QString>

// One line of the delivery log as the timeline shows it.
struct DeliveryLogRow
{
    Q_GADGET
    QML_VALUE_TYPE(deliveryLogRow)
    Q_PROPERTY(QString typeName MEMBER typeName)
    Q_PROPERTY(QString timeText MEMBER timeText)
    Q_PROPERTY(QString message MEMBER message)

public:
    QString typeName;
    QString timeText;
    QString message;

    friend bool operator==(const DeliveryLogRow &, const DeliveryLogRow &) = default;
};

// An order's delivery log, loaded once when the page starts (with the
// overlay); a failed load leaves the page blank.
class DeliveryDetailController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // One row per log line.
    Q_PROPERTY(QList<DeliveryLogRow> logs READ logRows NOTIFY logsChanged)

public:
    static constexpr auto logsPath = "/order/logs";

    explicit DeliveryDetailController(QObject *parent = nullptr);

    [[nodiscard]] const TaskModel &model() const { return m_model; }
    [[nodiscard]] const QList<DeliveryLog> &logs() const { return m_logs; }
    [[nodiscard]] QList<DeliveryLogRow> logRows() const;

    Q_INVOKABLE void fetchData();

Q_SIGNALS:
    void logsChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    TaskModel m_model;
    QList<DeliveryLog> m_logs;
};
