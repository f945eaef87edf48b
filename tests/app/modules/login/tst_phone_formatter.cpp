#include "app/modules/login/controllers/phone_formatter.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstPhoneFormatter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
    void typingElevenDigitsOneByOne();
};

void TstPhoneFormatter::format_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("newCaret");

    QTest::newRow("empty") << u""_s << 0 << u""_s << 0;
    QTest::newRow("three digits, no blank yet") << u"138"_s << 3 << u"138"_s << 3;
    QTest::newRow("fourth digit gets a blank before it") << u"1381"_s << 4 << u"138 1"_s << 5;
    QTest::newRow("eighth digit gets a blank before it") << u"138 12345"_s << 9 << u"138 1234 5"_s << 10;
    QTest::newRow("twelfth digit is dropped") << u"138 1234 56789"_s << 14 << u"138 1234 5678"_s << 13;
    QTest::newRow("deleting the only digit after the blank") << u"138 "_s << 4 << u"138"_s << 3;
    QTest::newRow("deleting the first blank puts it back, caret before it")
        << u"1381234 5678"_s << 3 << u"138 1234 5678"_s << 3;
    QTest::newRow("deleting the second blank puts it back, caret before it")
        << u"138 12345678"_s << 8 << u"138 1234 5678"_s << 8;
    QTest::newRow("deleting a middle digit regroups, caret stays after the digit before")
        << u"138 124 5678"_s << 6 << u"138 1245 678"_s << 6;
    QTest::newRow("eleven digits pasted at once") << u"13812345678"_s << 11 << u"138 1234 5678"_s << 13;
    QTest::newRow("pasted text too long keeps its first eleven")
        << u"138 1234 5678 999"_s << 17 << u"138 1234 5678"_s << 13;
    QTest::newRow("pasted into the middle keeps the caret after the paste")
        << u"13800001234 5678"_s << 8 << u"138 0000 1234"_s << 10;
    QTest::newRow("ten digits") << u"1381234567"_s << 10 << u"138 1234 567"_s << 12;
    QTest::newRow("caret at the start") << u"1381"_s << 0 << u"138 1"_s << 0;
}

void TstPhoneFormatter::format()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, shown);
    QFETCH(int, newCaret);
    const PhoneFormatter::Edit edit = PhoneFormatter::format(text, caret);
    QCOMPARE(edit.text, shown);
    QCOMPARE(edit.caret, newCaret);
    QVERIFY(edit.text.size() <= PhoneFormatter::maxLength);
}

void TstPhoneFormatter::typingElevenDigitsOneByOne()
{
    PhoneFormatter::Edit field;
    const QString typed = u"138123456789"_s;
    const QStringList expected{u"1"_s,           u"13"_s,           u"138"_s,           u"138 1"_s,
                               u"138 12"_s,      u"138 123"_s,      u"138 1234"_s,      u"138 1234 5"_s,
                               u"138 1234 56"_s, u"138 1234 567"_s, u"138 1234 5678"_s, u"138 1234 5678"_s};
    for (int i = 0; i < typed.size(); ++i) {
        QString text = field.text;
        text.insert(field.caret, typed.at(i));
        field = PhoneFormatter::format(text, field.caret + 1);
        QCOMPARE(field.text, expected.at(i));
        QCOMPARE(field.caret, int(field.text.size()));
    }
}

STATION_TEST_MAIN(TstPhoneFormatter)
#include "tst_phone_formatter.moc"
