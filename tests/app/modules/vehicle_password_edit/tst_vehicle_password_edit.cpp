/*
 * Drives the vehicle password editor against a fake server and navigator. A table of typed pairs
 * checks which toast a save shows, whether the save request goes out and whether the page closes.
 * A second table feeds text one prefix at a time to see which keystrokes the fields keep. A last
 * case reads back the current password the editor starts with. Each save case builds its own
 * TestApp, so toasts and recorded requests start empty.
 */
#include "app/modules/vehicle_password_edit/controllers/vehicle_password_edit_controller.h"
#include "support/opened_page.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
// The controller's path constant is converted once, so queueing answers and counting or reading
// recorded requests use the same key the controller posts to.
const QString savePath = QString::fromLatin1(VehiclePasswordEditController::savePath);
}

class TstVehiclePasswordEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksInOrder_data();
    void checksInOrder();
    void fieldsRefuse_data();
    void fieldsRefuse();
    void currentPassword();
};

void TstVehiclePasswordEdit::checksInOrder_data()
{
    // Columns: the two typed values, whether the fake server accepts, the one toast expected,
    // whether a request went out and whether the page closed.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("serverOk");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("closed");
    QTest::newRow("both empty: too short")
        << u""_s << u""_s << true << u"密码为4-6位数字"_s << false << false;
    QTest::newRow("1234 / 12345: mismatch")
        << u"1234"_s << u"12345"_s << true << u"密码验证不一致,请重新输入"_s << false << false;
    QTest::newRow("123 twice: too short")
        << u"123"_s << u"123"_s << true << u"密码为4-6位数字"_s << false << false;
    // A dot is kept by the fields (see fieldsRefuse), so "12.45" passes both checks and is sent
    // exactly as typed.
    QTest::newRow("saved") << u"12.45"_s << u"12.45"_s << true << u"修改成功, 请稍等一分钟生效"_s << true
                           << true;
    // Both checks pass and the request is sent, but the server's refusal shows its own message as
    // the toast and the page stays open.
    QTest::newRow("refused by the server")
        << u"1234"_s << u"1234"_s << false << u"保存失败"_s << true << false;
}

void TstVehiclePasswordEdit::checksInOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, serverOk);
    QFETCH(QString, toast);
    QFETCH(bool, sent);
    QFETCH(bool, closed);
    TestApp app;
    if (serverOk)
        app.api.ok(savePath);
    else
        app.api.fail(savePath, 1, u"保存失败"_s);
    // Opened over the vehicle info page, with the vehicle given as a map holding id 502 and a
    // numeric current password.
    OpenedPage<VehiclePasswordEditController> page(
        app, Page::VehiclePasswordEdit, {{u"vehicle"_s, QVariantMap{{u"id"_s, 502}, {u"pwd"_s, 8642}}}},
        {.under = {Page::ThirdVehicleInfo}});
    VehiclePasswordEditController &controller = page.controller;
    controller.setNewPwd(first);
    controller.setConfirmPwd(second);
    controller.savePwd();
    QTRY_COMPARE(app.toasts, QStringList{toast});
    // Rows refused by the local checks must never reach the server, so the count is 0 for them and
    // 1 otherwise.
    QCOMPARE(app.api.count(savePath), sent ? 1 : 0);
    if (sent) {
        // The vehicle id goes out as the text "502", and the password exactly as typed.
        QCOMPARE(app.api.last(savePath).param(u"vehicleId"_s), u"502"_s);
        QCOMPARE(app.api.last(savePath).param(u"pwd"_s), first);
    }
    QCOMPARE(page.isOpen(), !closed);
    // Whatever the outcome, the typed password is still in the field after saving.
    QCOMPARE(controller.newPwd(), first);
}

void TstVehiclePasswordEdit::fieldsRefuse_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a seventh character") << u"1234567"_s << u"123456"_s;
    QTest::newRow("a letter") << u"12a"_s << u"12"_s;
    QTest::newRow("a dot") << u"12."_s << u"12."_s;
}

void TstVehiclePasswordEdit::fieldsRefuse()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    VehiclePasswordEditController controller;
    // Key by key, as a field gets them.
    for (int i = 1; i <= typed.size(); ++i) {
        // Each prefix goes to both setters, so a refused character leaves the previous prefix:
        // "12a" stops at "12", and the seventh digit of "1234567" is dropped, leaving "123456".
        controller.setNewPwd(typed.left(i));
        controller.setConfirmPwd(typed.left(i));
    }
    QCOMPARE(controller.newPwd(), kept);
    QCOMPARE(controller.confirmPwd(), kept);
}

void TstVehiclePasswordEdit::currentPassword()
{
    VehiclePasswordEditController numbered;
    numbered.start({{u"vehicle"_s, QVariantMap{{u"id"_s, 502}, {u"pwd"_s, 8642}}}});
    // The numeric pwd 8642 is read back as the text "8642".
    QCOMPARE(numbered.currentPwd(), u"8642"_s);
    // Without one from the server, the cabinet value of the build (if any) stands in.
    VehiclePasswordEditController none;
    none.start({{u"vehicle"_s, QVariantMap{{u"id"_s, 503}}}});
    QCOMPARE(none.currentPwd(), defaultCabinetPassword().value_or(QString()));
}

STATION_TEST_MAIN(TstVehiclePasswordEdit)
#include "tst_vehicle_password_edit.moc"
