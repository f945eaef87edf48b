/*
 * Fixes the protobuf wire form of RemoteControlCommand through its generated C++ API. It compares
 * the hex of serialized commands, from empty to fully set, with expected bytes. It also checks
 * which defaults unset fields read and that presence survives a round trip. Finally it checks
 * which driving-mode and gear numbers are defined, and the full names of the message types.
 */
#include "app/widgets/remote_control_cmd.pb.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QTest>

using Command = apollo::remote_control::proto::RemoteControlCommand;

// The wire form the vehicles decode: field numbers, types, presence and defaults.
class TstRemoteControlCmd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodesSetFieldsOnly_data();
    void encodesSetFieldsOnly();
    void unsetFieldsReadTheirDefaults();
    void drivingModeNumbers_data();
    void drivingModeNumbers();
    void fullNames();
};

void TstRemoteControlCmd::encodesSetFieldsOnly_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("hex");
    // A command with no fields set serializes to zero bytes.
    QTest::newRow("empty") << 0 << QByteArray("");
    // The field has explicit presence, so setting it to false, its default, still puts it on the
    // wire.
    QTest::newRow("parking brake set to false is still written") << 1 << QByteArray("3800");
    // Protobuf writes a negative int64 as a ten-byte varint.
    QTest::newRow("client -1 takes ten bytes") << 2 << QByteArray("40ffffffffffffffffff01");
    QTest::newRow("full first command")
        << 3
        << QByteArray("0a1a093bdf0740fc54d941120d52656d6f7465436f6e74726f6c1801"
                      "110000000000000000190000000000003e40210000000000000000"
                      "2801300038004087d095ffbc31480050015800");
}

void TstRemoteControlCmd::encodesSetFieldsOnly()
{
    QFETCH(int, which);
    QFETCH(QByteArray, hex);
    // The which column picks the fields to set; 0 leaves the command empty.
    Command command;
    if (which == 1)
        command.set_parking_brake(false);
    if (which == 2)
        command.set_unique_client_id(-1);
    if (which == 3) {
        // Set in the wrong order on purpose: the wire order is by field number.
        command.set_enable_safety(false);
        command.set_enable_remote_engage(true);
        command.set_auto_drive_switch(false);
        command.set_unique_client_id(1700000000007);
        command.set_parking_brake(false);
        command.set_gear_location(Command::GEAR_NEUTRAL);
        command.set_driving_mode(Command::COMPLETE_AUTO_DRIVE);
        command.set_steering_target(0);
        command.set_brake(30);
        command.set_throttle(0);
        Command::Header *header = command.mutable_header();
        header->set_sequence_num(1);
        header->set_module_name("RemoteControl");
        // The timestamp is a double in seconds, derived from milliseconds by dividing by 1000.0.
        header->set_timestamp_sec(1700000000123 / 1000.0);
    }
    // toHex writes lowercase digits, which is the form of the expected strings.
    QCOMPARE(QByteArray::fromStdString(command.SerializeAsString()).toHex(), hex);
}

void TstRemoteControlCmd::unsetFieldsReadTheirDefaults()
{
    Command command;
    QVERIFY(!command.has_unique_client_id());
    // The unset client id reads -1, not 0, and has_unique_client_id stays false.
    QCOMPARE(command.unique_client_id(), -1);
    QCOMPARE(command.driving_mode(), Command::READY);
    QCOMPARE(command.gear_location(), Command::GEAR_NEUTRAL);
    QCOMPARE(command.header().sequence_num(), 0u);
    QVERIFY(!command.has_header());

    // A receiver reads -1 where the sender never set the client.
    Command withoutClient;
    withoutClient.set_enable_safety(true);
    Command decoded;
    // The client id never goes on the wire, so the parsed copy falls back to the same -1 default.
    QVERIFY(decoded.ParseFromString(withoutClient.SerializeAsString()));
    QCOMPARE(decoded.unique_client_id(), -1);
    QVERIFY(decoded.enable_safety());
}

void TstRemoteControlCmd::drivingModeNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("defined");
    QTest::addColumn<QString>("name");
    QTest::newRow("0 READY") << 0 << true << "READY";
    QTest::newRow("1 COMPLETE_AUTO_DRIVE") << 1 << true << "COMPLETE_AUTO_DRIVE";
    QTest::newRow("4 COMPLETE_MANUAL") << 4 << true << "COMPLETE_MANUAL";
    // Numbers 5 and 6 have no DrivingMode value, and both IsValid and the descriptor lookup must
    // agree on that.
    QTest::newRow("5 undefined") << 5 << false << "";
    QTest::newRow("6 undefined") << 6 << false << "";
    QTest::newRow("7 EMERGENCY_MODE") << 7 << true << "EMERGENCY_MODE";
}

void TstRemoteControlCmd::drivingModeNumbers()
{
    QFETCH(int, number);
    QFETCH(bool, defined);
    QFETCH(QString, name);
    QCOMPARE(Command::DrivingMode_IsValid(number), defined);
    const auto *value = Command::DrivingMode_descriptor()->FindValueByNumber(number);
    QCOMPARE(value != nullptr, defined);
    if (value)
        QCOMPARE(QString::fromStdString(value->name()), name);
    // The gear range is rechecked on every row: 6 is a defined GearPosition and 7 is not.
    QVERIFY(Command::GearPosition_IsValid(6));
    QVERIFY(!Command::GearPosition_IsValid(7));
}

void TstRemoteControlCmd::fullNames()
{
    // The full name includes the package, and for Header also the enclosing message.
    QCOMPARE(QString::fromStdString(Command::descriptor()->full_name()),
             QStringLiteral("apollo.remote_control.proto.RemoteControlCommand"));
    QCOMPARE(QString::fromStdString(Command::Header::descriptor()->full_name()),
             QStringLiteral("apollo.remote_control.proto.RemoteControlCommand.Header"));
}

STATION_TEST_MAIN(TstRemoteControlCmd)
#include "tst_remote_control_cmd.moc"
