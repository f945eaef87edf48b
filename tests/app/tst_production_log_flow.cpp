#include "support/flow.h"
#include "support/message_log.h"
#include "support/test_base.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QJsonValue standinData(const QString &name)
{
    QFile file(QStringLiteral(STANDIN_DIR "/data/") + name + u".json"_s);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonValue();
}

// Every value of the stand-in's sample data under one of `keys`, at any depth.
void collect(const QJsonValue &value, const QStringList &keys, QStringList &found)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collect(item, keys, found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (keys.contains(it.key()) && it.value().isString() && !it.value().toString().isEmpty())
                found << it.value().toString();
            collect(it.value(), keys, found);
        }
    }
}

// Serials of the stand-in's live orders waiting for their rider's pickup.
QStringList pickupWaitingSerials(StandinServer &standin)
{
    QStringList serials;
    for (const QJsonValue &order : standin.get(u"/standin/orders"_s)[u"live"_s].toArray()) {
        if (order[u"taskStatus"_s].toInt() == 1)
            serials << order[u"serial"_s].toString();
    }
    return serials;
}

} // namespace

// A production build's console through a sign-in and a pickup by code, the
// whole page stack against the stand-in: each request's path, status and
// time, and nothing a request sent or got back.
class TstProductionLogFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInAndPickupPrintNoContent();
};

void TstProductionLogFlow::signInAndPickupPrintNoContent()
{
    QLoggingCategory::setFilterRules(u"station.*.info=true"_s);
    MessageLog log;
    Flow flow;
    flow.app->userService.setPackageInfo({u"com.station.master"_s, u"1.2.3"_s, u"45"_s});
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), QStringList{u"MainTabView"_s});
    QVERIFY(!flow.app->userService.isDev());
    const QStringList serials = pickupWaitingSerials(flow.standin);
    QVERIFY(!serials.isEmpty());

    // The code page, as the scan page's menu opens it, and the serial's last six digits.
    flow.app->navigator.to(Page::CodeTake, {{u"modeIndex"_s, 0}});
    QTRY_COMPARE(flow.app->navigator.topPage(), u"CodeTakeView"_s);
    for (const QChar digit : serials.first().right(6))
        QVERIFY(flow.tap(u"key"_s + digit));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QTRY_COMPARE(flow.textOf(u"confirmDialogText"_s), u"取货成功"_s);

    const QStringList lines = log.lines();
    const QString printed = lines.join(u'\n');
    QVERIFY2(lines.contains(QRegularExpression(uR"(^POST /login/login_with_verify_code 200 \d+ ms$)"_s)), qPrintable(printed));
    QVERIFY2(lines.contains(QRegularExpression(uR"(^POST /shop/manager/take_order 200 \d+ ms$)"_s)),
             qPrintable(printed));

    QStringList secrets{serials.first(), serials.first().right(6), u"standin-token-1001"_s};
    collect(standinData(u"login"_s), {u"name"_s, u"mobile"_s, u"shopName"_s}, secrets);
    collect(standinData(u"staff"_s), {u"name"_s, u"mobile"_s}, secrets);
    collect(standinData(u"orders"_s),
            {u"receiverName"_s, u"receiverMobile"_s, u"riderName"_s, u"riderMobile"_s, u"userName"_s,
             u"userMobile"_s, u"deliveryAddress"_s},
            secrets);
    QVERIFY(secrets.size() > 20);
    for (const QString &secret : std::as_const(secrets))
        QVERIFY2(!printed.contains(secret), qPrintable(secret + u" in:\n"_s + printed));
    // The verification code, and any body or answer.
    QVERIFY2(!printed.contains(QRegularExpression(u"(?<!\\w)1234(?!\\w)"_s)), qPrintable(printed));
    for (const QString &mark : {u"---data"_s, u"response"_s})
        QVERIFY2(!printed.contains(mark), qPrintable(mark + u" in:\n"_s + printed));
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstProductionLogFlow)
#include "tst_production_log_flow.moc"
