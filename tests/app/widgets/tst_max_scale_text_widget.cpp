/*
 * Checks that MaxScaleTextWidget caps the platform's text scale factor at its maxScale and ignores
 * the platform's bold-text setting, both from C++ and from QML. Each QML test builds a widget from
 * an inline document on a fresh QQmlEngine and passes a TextSettings object as the "settings"
 * initial property. It then changes the settings and reads the label's resolved font back. The
 * tests expect texts to scale by TextScale.factor, taken from the outermost enclosing widget, and
 * to stay at the design size outside any widget.
 */
#include "support/test_app.h"
#include "app/app_context.h"
#include "app/widgets/max_scale_text_widget.h"
#include "platform/device/text_settings.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TstMaxScaleTextWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function. The pattern "." matches any non-empty message, so a QML
    // binding warning, or the qWarning in createClamp, fails the test instead of only being
    // logged.
    void init() { QTest::failOnWarning(QRegularExpression(u"."_s)); }
    void capsThePlatformFactor_data();
    void capsThePlatformFactor();
    void ignoresBoldText();
    void readsThePlatformSettings();
    void textsFollowTheOutermostWidget();
};

namespace {
// A text laid out by the design size and the clamp, as every widget's texts are.
const QByteArray clampQml = R"(
import QtQuick
import Station
MaxScaleTextWidget {
    maxScale: 1.0
    Item {
        Text {
            objectName: "label"
            text: "剩余"
            font.pixelSize: 20 * TextScale.factor
            font.weight: Font.Normal
        }
    }
}
)";

// The caller owns the returned root and must destroy it before the engine and the settings.
// Callers declare both of those first, so they are destroyed after the root. On a broken document
// it logs the errors and returns null, and the log alone already fails the test because of init.
std::unique_ptr<QObject> createClamp(QQmlEngine &engine, TextSettings *settings)
{
    QQmlComponent component(&engine);
    component.setData(clampQml, QUrl(u"qrc:/tests/Clamp.qml"_s));
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{u"settings"_s, QVariant::fromValue(settings)}}));
    if (!root)
        qWarning() << component.errors();
    return root;
}
} // namespace

void TstMaxScaleTextWidget::capsThePlatformFactor_data()
{
    QTest::addColumn<qreal>("platform");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("130% keeps the design size") << 1.3 << 1.0 << 20;
    QTest::newRow("standard size") << 1.0 << 1.0 << 20;
    QTest::newRow("85% shrinks the texts") << 0.85 << 0.85 << 17;
    QTest::newRow("a size between pixels rounds") << 0.94 << 0.94 << 19;
}

void TstMaxScaleTextWidget::capsThePlatformFactor()
{
    QFETCH(qreal, platform);
    QFETCH(qreal, factor);
    QFETCH(int, pixelSize);

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    // The context is attached only when TestApp::current() returns one; otherwise the engine runs
    // without it.
    if (AppContext *context = TestApp::current())
        AppContext::attach(engine, context);
    // Declared before root, so the widget that points at these settings is destroyed first.
    TextSettings settings;
    auto root = createClamp(engine, &settings);
    QVERIFY(root);
    auto *label = root->findChild<QObject *>(u"label"_s);
    QVERIFY(label);

    // The platform's setting may change while the app runs.
    settings.setScaleFactor(platform);
    QCOMPARE(root->property("textScaleFactor").toReal(), factor);
    QCOMPARE(label->property("font").value<QFont>().pixelSize(), pixelSize);

    // Going back to 1.0 after the change shows that the font follows later changes of the factor,
    // not only its value at creation.
    settings.setScaleFactor(1.0);
    QCOMPARE(label->property("font").value<QFont>().pixelSize(), 20);
}

void TstMaxScaleTextWidget::ignoresBoldText()
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    if (AppContext *context = TestApp::current())
        AppContext::attach(engine, context);
    TextSettings settings;
    // Bold text is switched on before the widget exists, yet the widget still reports false and
    // the label keeps Font.Normal.
    settings.setBoldText(true);
    auto root = createClamp(engine, &settings);
    QVERIFY(root);
    QVERIFY(!root->property("boldText").toBool());
    auto *label = root->findChild<QObject *>(u"label"_s);
    QCOMPARE(label->property("font").value<QFont>().weight(), QFont::Normal);
}

// Exercises the C++ side without an engine. The factor is the platform's value capped by maxScale:
// the default maxScale lets 0.9 through unchanged, and a maxScale of 0.8 lowers it to 0.8.
void TstMaxScaleTextWidget::readsThePlatformSettings()
{
    TextSettings settings;
    settings.setScaleFactor(0.9);
    {
        // The inner block destroys this widget before the settings it reads.
        MaxScaleTextWidget widget;
        widget.setSettings(&settings);
        QCOMPARE(widget.textScaleFactor(), 0.9);
        widget.setMaxScale(0.8);
        QCOMPARE(widget.textScaleFactor(), 0.8);
    }
    // Without platform settings texts stay at the design size.
    MaxScaleTextWidget widget;
    QCOMPARE(widget.textScaleFactor(), 1.0);
}

void TstMaxScaleTextWidget::textsFollowTheOutermostWidget()
{
    // Only the outer widget gets the settings. With a platform factor of 0.9, the outer cap of 1.0
    // gives 20 × 0.9 = 18 px. The inner cap of 0.5 would give 10 px, so 18 shows that the
    // outermost widget decides.
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    TextSettings settings;
    settings.setScaleFactor(0.9);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Station
MaxScaleTextWidget {
    maxScale: 1.0
    MaxScaleTextWidget {
        objectName: "inner"
        maxScale: 0.5
        Text { objectName: "label"; textFormat: Text.PlainText; font.pixelSize: 20 * TextScale.factor }
    }
}
)",
                      QUrl(u"qrc:/tests/Nested.qml"_s));
    std::unique_ptr<QObject> root(
        component.createWithInitialProperties({{u"settings"_s, QVariant::fromValue(&settings)}}));
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *label = root->findChild<QObject *>(u"label"_s);
    QCOMPARE(label->property("font").value<QFont>().pixelSize(), 18);

    // Without its widget a text keeps its design size.
    root.reset();
    QQmlComponent bare(&engine);
    bare.setData("import QtQuick\nimport Station\nText { font.pixelSize: 20 * TextScale.factor }",
                 QUrl(u"qrc:/tests/Bare.qml"_s));
    std::unique_ptr<QObject> text(bare.create());
    QVERIFY2(text, qPrintable(bare.errorString()));
    QCOMPARE(text->property("font").value<QFont>().pixelSize(), 20);
}

STATION_TEST_MAIN(TstMaxScaleTextWidget)
#include "tst_max_scale_text_widget.moc"
