#include "support/standin_server.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

// The real executable, started as a user starts it, against the stand-in:
// its own check signs in as a station manager with the vehicle features on,
// stays on the dashboard while the live counters arrive, switches shop and
// signs out. A crash anywhere on the way fails here.
class TstAppExecutable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsItsFirstPage();
    void signsInSwitchesShopAndSignsOut();

private:
    static int run(const QStringList &arguments, QString *output);
};

int TstAppExecutable::run(const QStringList &arguments, QString *output)
{
    // A home of its own: the app's files and settings stay apart from other tests'.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u".local/share"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u".config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u".cache"_s));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(STATION_APP), arguments);
    if (!app.waitForStarted(10000))
        return -1;
    const bool finished = app.waitForFinished(90000);
    *output = QString::fromUtf8(app.readAll());
    if (!finished) {
        app.kill();
        app.waitForFinished();
        return -1;
    }
    return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -2;
}

void TstAppExecutable::loadsItsFirstPage()
{
    QString output;
    const int code = run({u"--self-test"_s}, &output);
    QVERIFY2(code == 0, qPrintable(output));
}

void TstAppExecutable::signsInSwitchesShopAndSignsOut()
{
    StandinServer standin({u"--ticker-ms"_s, u"200"_s});
    QVERIFY2(standin.start(), qPrintable(standin.error()));
    QString output;
    const int code = run({u"--self-test=sign-in"_s, u"--api-host"_s, standin.baseUrl()}, &output);
    // -2: the app crashed.
    QVERIFY2(code == 0, qPrintable(u"exit %1\n"_s.arg(code) + output.right(4000)));
}

STATION_TEST_MAIN(TstAppExecutable)
#include "tst_app_executable.moc"
