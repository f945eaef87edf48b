// The order board's answer of 1,000 orders taken the way the app takes it:
// the body parsed, the envelope's data handed over by HttpUtil, the orders
// read into TaskModel records; against a bare QJsonDocument::fromJson of the
// same body. Rounds of the two alternate and each figure is the median of its
// rounds in CPU time, so that a busy machine slows both alike. Figure:
// parse_ratio = app path / bare parse (goal at most 1.5); beside it, where
// the time goes.
#include "app/data/models/task_model.h"
#include "app/utils/http_util.h"
#include "common/figures.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int orderCount = 1000;
constexpr int rounds = 31;

// One realistic order, as the board's answer carries it.
const QByteArray order = R"({"id": 4398046511104, "serial": "DD20240301000123", "title": "#12 星橙外卖",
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

// The body as the server sends it: the envelope around the board's data.
QByteArray boardAnswer()
{
    const QJsonObject one = QJsonDocument::fromJson(order).object();
    QJsonArray orders;
    for (int i = 0; i < orderCount; ++i) {
        QJsonObject copy = one;
        copy.insert(u"id"_s, qint64(4398046511104) + i);
        orders.append(copy);
    }
    const QJsonObject data{{u"orders"_s, orders}, {u"total"_s, orderCount}};
    return QJsonDocument(QJsonObject{{u"code"_s, 0}, {u"msg"_s, u""_s}, {u"data"_s, data}})
        .toJson(QJsonDocument::Compact);
}

// What HttpUtil and the board's controller do with the body.
QList<TaskModel> appPath(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const HttpUtil::Answer answer = HttpUtil::flatten(document.object());
    return Records::listFrom<TaskModel>(answer->json(u"orders"_s));
}

struct Timings
{
    std::vector<double> seconds;
    [[nodiscard]] double median()
    {
        std::sort(seconds.begin(), seconds.end());
        return seconds.empty() ? 0 : seconds[seconds.size() / 2];
    }
};

void timeOnce(Timings &timings, const std::function<void()> &body)
{
    const double start = Bench::threadCpuSeconds();
    body();
    timings.seconds.push_back(Bench::threadCpuSeconds() - start);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray body = boardAnswer();
    if (appPath(body).size() != orderCount) {
        std::fprintf(stderr, "the answer did not give %d records\n", orderCount);
        return 1;
    }
    const QJsonValue decoded =
        QJsonDocument::fromJson(body).object().value("data"_L1).toObject().value("orders"_L1);
    const QList<TaskModel> records = Records::listFrom<TaskModel>(decoded);
    volatile qsizetype sink = 0;

    Timings bare, path, tables, view;
    for (int i = 0; i < rounds; ++i) {
        timeOnce(bare, [&] { sink = QJsonDocument::fromJson(body).object().size(); });
        timeOnce(path, [&] { sink = appPath(body).size(); });
        timeOnce(tables, [&] { sink = Records::listFrom<TaskModel>(decoded).size(); });
        timeOnce(view, [&] { sink = Records::toVariantList(records).size(); });
    }
    (void)sink;

    const double bareMs = bare.median() * 1e3;
    const double pathMs = path.median() * 1e3;
    std::printf("answer of %d orders, %lld bytes; medians of %d rounds, CPU time\n", orderCount,
                static_cast<long long>(body.size()), rounds);
    std::printf("bare QJsonDocument::fromJson          %7.2f ms\n", bareMs);
    std::printf("body to TaskModel records (app path)  %7.2f ms\n", pathMs);
    std::printf("  of which the records from the JSON  %7.2f ms\n", tables.median() * 1e3);
    std::printf("records to the QML view (not in it)   %7.2f ms\n", view.median() * 1e3);
    Bench::figure("parse_ratio", pathMs / bareMs, "<= 1.5");
    return 0;
}
