#include "startup.h"

#include "app/app_context.h"
#include "app/navigation/container.h"
#include "app/services/socket_io_service.h"
#include "app/services/time_center_service.h"
#include "app/services/user_service.h"
#include "app/utils/jpush_util.h"
#include "app/utils/notify_util.h"
#include "app/utils/refresh_control_util.h"
#include "app/widgets/refresh_controller.h"
#include "env.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/orientation.h"

#include <QDebug>
#include <QGuiApplication>
#include <QImageReader>
#include <QThread>

using namespace Qt::StringLiterals;

StartUpPreload::StartUpPreload()
{
    // Pictures need the GUI application's platform.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    m_thread.reset(QThread::create([] { QImageReader::supportedImageFormats(); }));
    m_thread->setObjectName(u"StartUpPreload"_s);
    m_thread->start();
}

StartUpPreload::~StartUpPreload()
{
    if (m_thread)
        m_thread->wait();
}

StartUp::StartUp(AppContext &context, QObject *parent) : QObject(parent), m_context(context) {}

void StartUp::addStep(const QString &name, Step step)
{
    m_steps.append({name, std::move(step)});
}

void StartUp::run(std::function<void()> startShell)
{
    AppContext &c = m_context;
    m_steps.clear();
    m_log.clear();

    addStep(u"setEnv"_s, [&c](Done done) {
        c.env()->setEnv();
        done();
    });
    addStep(u"initServices"_s, [](Done done) {
        qInfo().noquote() << "init Services ...";
        done();
    });
    // Each permanent service is awaited and only then registered, in this order:
    // UserService, SocketIoService, TimeCenterService. The session service is
    // ready once it has its build kind, API host and store; the stored
    // session's token is read from protected storage while the shell and its
    // first page are built, and the splash decides once it is there.
    addStep(u"userService"_s, [&c](Done done) {
        UserService *service = c.userService();
        if (!service)
            return done();
        service->init();
        if (c.container())
            c.container()->put(service);
        done();
    });
    addStep(u"socketIoService"_s, [&c](Done done) {
        if (SocketIoService *service = c.socketIoService()) {
            service->init();
            if (c.container())
                c.container()->put(service);
        }
        done();
    });
    addStep(u"timeCenterService"_s, [&c](Done done) {
        TimeCenterService *service = c.timeCenterService();
        if (!service)
            return done();
        service->init([&c, service, done] {
            if (c.container())
                c.container()->put(service);
            done();
        });
    });
    addStep(u"servicesStarted"_s, [](Done done) {
        qInfo().noquote() << " all service started...";
        done();
    });
    addStep(u"orientations"_s, [&c](Done done) {
        if (c.orientation())
            c.orientation()->setAllowed(Orientation::PortraitUp | Orientation::LandscapeRight);
        done();
    });
    // The audio session and push start here without being awaited.
    addStep(u"audioAndPush"_s, [&c](Done done) {
        NotifyUtil::init(c.audioSession());
        if (c.jpushUtil())
            c.jpushUtil()->init();
        done();
    });
    addStep(u"refreshTexts"_s, [](Done done) {
        RefreshController::setDefaults(RefreshControlUtil::buildCustomHeader(),
                                       RefreshControlUtil::buildCustomFooter());
        done();
    });
    // Reporting is already up (main() starts it first, so a failed start-up is
    // reported); here it takes the DSN of the build kind the session decided.
    addStep(u"crashReporting"_s, [&c](Done done) {
        CrashReporter *reporter = c.crashReporter();
        if (reporter && c.userService()) {
            const BuildKind kind = c.userService()->buildKind();
            reporter->init(sentryDsnFor(kind), 1.0);
            reporter->setEnvironment(kind == BuildKind::Development ? u"development"_s : u"production"_s);
        }
        done();
    });
    addStep(u"shell"_s, [&c, startShell = std::move(startShell)](Done done) {
        if (startShell)
            startShell();
        if (c.userService())
            c.userService()->setSentryScope();
        done();
    });
    runFrom(0);
}

void StartUp::runFrom(qsizetype index)
{
    if (index >= m_steps.size()) {
        Q_EMIT finished();
        return;
    }
    m_log.append(m_steps.at(index).name);
    m_steps.at(index).step([this, index] { runFrom(index + 1); });
}
