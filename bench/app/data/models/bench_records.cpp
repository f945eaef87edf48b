// Records parsed per second from a 1,000-order answer of the order board,
// beside a bare QJsonDocument::fromJson of the same text. The ratio of the two
// is what the field tables cost on top of decoding the JSON at all.
#include "app/data/models/task_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int orderCount = 1000;

// One realistic order, as the board's answer carries it.
const QByteArray order = R"({"id": 4398046511104, "serial": "DD20240301000123", "title": "#12 盒马鲜生",
  "contactNumber": "13800000001", "pickAddress": "岚犇站 A 区", "pickLocation": {"lat": 39.9, "lng": 116.4},
  "deliveryAddress": "朝阳区望京街 8 号 3-201", "deliveryLocation": {"lat": 39.99, "lng": 116.47},
  "receiverName": "王女士", "receiverMobile": "13900000002", "community": "望京西园", "taskType": 1,
  "taskStatus": 2, "stationId": 31, "vehicleName": "岚犇 07", "cabinetIndex": 0, "planFinishTime": 1709272800,
  "planArriveTime": 1709271000, "vehicleArriveTime": null, "userOrderTime": 1709269200, "remark": "放门口",
  "pickCode": "8812", "cargoSpace": "A-03", "orderFinishTime": null, "riderName": "李雷",
  "riderMobile": "13700000003", "cargoNum": 2, "cargoWeight": 3.5, "isInner": true, "deliveryType": 0,
  "scheduleType": 1, "notAutoDispatchTo": 1, "preDispatchType": 0, "isPackaged": false, "distance": 1520.5,
  "originType": 1010, "originTypeName": "PACKAGE",
  "extension": {"PACKAGE": {"plannedArriveTime": 1709271600, "openCabinetCode": "0381", "orderCount": 3,
                            "packageCount": 2, "plannedLeaveTime": 1709270400}}})";

QByteArray thousandOrders()
{
    const QJsonObject one = QJsonDocument::fromJson(order).object();
    QJsonArray orders;
    for (int i = 0; i < orderCount; ++i) {
        QJsonObject copy = one;
        copy.insert(u"id"_s, qint64(4398046511104) + i);
        orders.append(copy);
    }
    return QJsonDocument(QJsonObject{{u"status"_s, 0}, {u"orders"_s, orders}}).toJson();
}

// Runs the body for about a second; returns orders handled per second.
double ordersPerSecond(const std::function<void()> &body)
{
    body(); // warm-up
    QElapsedTimer timer;
    timer.start();
    qint64 rounds = 0;
    while (timer.nsecsElapsed() < 1'000'000'000) {
        body();
        ++rounds;
    }
    return double(rounds) * orderCount / (double(timer.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray text = thousandOrders();
    volatile qsizetype sink = 0;

    const double bare = ordersPerSecond([&] { sink = QJsonDocument::fromJson(text).object().size(); });
    const double records = ordersPerSecond([&] {
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        sink = Records::listFrom<TaskModel>(doc.object().value("orders"_L1)).size();
    });
    const QJsonValue decoded = QJsonDocument::fromJson(text).object().value("orders"_L1);
    const double tablesOnly = ordersPerSecond([&] { sink = Records::listFrom<TaskModel>(decoded).size(); });
    const QList<TaskModel> list = Records::listFrom<TaskModel>(decoded);
    const double view = ordersPerSecond([&] { sink = Records::toVariantList(list).size(); });
    (void)sink;

    std::printf("answer of %d orders, %lld bytes\n", orderCount, static_cast<long long>(text.size()));
    std::printf("bare QJsonDocument::fromJson      %10.0f orders/s\n", bare);
    std::printf("fromJson + TaskModel list         %10.0f orders/s  (%.2f x the bare parse's time)\n",
                records, bare / records);
    std::printf("TaskModel list from decoded JSON  %10.0f orders/s\n", tablesOnly);
    std::printf("QML view (toVariantList)          %10.0f orders/s\n", view);
    return 0;
}
