/*
 * Runs a mosquitto broker as a child process, with its password, acl and config files in the
 * temporary folder m_dir. Logins wait in m_logins until writeLogins() first writes them; after
 * that, each added login rewrites the files and reload() sends SIGHUP and waits for the broker to
 * log that it reread them. start() writes the config, launches the process and waits for its
 * running line. Both start() and reload() read their progress from m_log, which log() and stop()
 * fill from the merged output.
 */
#include "support/mosquitto_broker.h"

#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "support/standin_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <signal.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// Searches PATH first, then /usr/sbin and /usr/local/sbin, which PATH may not include.
QString findProgram(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
    return path;
}

const QString passwordFile = u"passwords"_s;
const QString aclFile = u"acl"_s;
// The broker logs this line after a SIGHUP, and reload() counts its occurrences to tell a new
// reload from earlier ones.
const QString reloaded = u"Reloading config."_s;
// Logged once the broker has set up its signal handlers, after its listeners:
// a SIGHUP that comes between the two ends the broker.
const QRegularExpression running(u"mosquitto version \\S+ running"_s);

// Counts matches over the whole log, which keeps earlier runs, so callers compare a count before
// and after.
qsizetype countOf(const QString &log, const QRegularExpression &line)
{
    qsizetype count = 0;
    for (auto match = line.globalMatch(log); match.hasNext(); match.next())
        ++count;
    return count;
}
} // namespace

MosquittoBroker::MosquittoBroker()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
}

void MosquittoBroker::setTls(const QString &certFile, const QString &keyFile)
{
    m_certFile = certFile;
    m_keyFile = keyFile;
}

void MosquittoBroker::setPlugin(const QString &path, const QList<std::pair<QString, QString>> &options)
{
    m_plugin = path;
    m_pluginOptions = options;
}

QString MosquittoBroker::vehicleUser(qint64 vehicleId)
{
    return u"vehicle_%1"_s.arg(vehicleId);
}

bool MosquittoBroker::addLogin(const QString &user, const QString &password, const QStringList &rights)
{
    // Adding a user again keeps only the newest password and rights.
    m_logins.removeIf([&](const Login &login) { return login.user == user; });
    m_logins.append({user, password, rights});
    // Before the first write, the login only waits in m_logins, and start() writes all of them.
    if (!m_written)
        return true;
    return writeLogins() && reload();
}

bool MosquittoBroker::addDriver(qint64 userId, const QString &token, const QList<qint64> &vehicleIds)
{
    QStringList rights;
    for (const qint64 id : vehicleIds) {
        const QString suffix = RemoteControlSession::topicSuffix(id);
        rights << u"topic write remote_control_command_"_s + suffix
               << u"topic write remote_safety_cmd_"_s + suffix
               << u"topic read remote_control_state_"_s + suffix;
    }
    return addLogin(QString::number(userId), token, rights);
}

bool MosquittoBroker::addVehicle(qint64 vehicleId)
{
    const QString user = vehicleUser(vehicleId);
    // An existing vehicle login is kept, so the random password that link() already handed out
    // stays valid.
    for (const Login &login : std::as_const(m_logins)) {
        if (login.user == user)
            return true;
    }
    const QString suffix = RemoteControlSession::topicSuffix(vehicleId);
    return addLogin(user, QUuid::createUuid().toString(QUuid::WithoutBraces),
                    {u"topic read remote_control_command_"_s + suffix,
                     u"topic read remote_safety_cmd_"_s + suffix,
                     u"topic write remote_control_state_"_s + suffix});
}

MqttLink MosquittoBroker::link(const QString &user) const
{
    MqttLink link;
    link.host = u"127.0.0.1"_s;
    link.port = m_port;
    // An unknown user leaves username and password empty.
    for (const Login &login : m_logins) {
        if (login.user == user) {
            link.username = login.user;
            link.password = login.password;
        }
    }
    return link;
}

bool MosquittoBroker::writeLogins()
{
    const QString tool = findProgram(u"mosquitto_passwd"_s);
    if (tool.isEmpty()) {
        m_error = u"mosquitto_passwd is not installed (run scripts/bootstrap)"_s;
        return false;
    }
    // Every login in the clear, in an owner-only file of the owner-only
    // folder, hashed there in place: no token on a command line, which any
    // user of the machine can list.
    const QString plain = m_dir.filePath(passwordFile + u".plain"_s);
    {
        QFile file(plain);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            m_error = u"cannot write "_s + plain;
            return false;
        }
        for (const Login &login : std::as_const(m_logins))
            file.write((login.user + u':' + login.password + u'\n').toUtf8());
    }
    QProcess process;
    // The tool refuses an empty file, which needs no hashing.
    if (!m_logins.isEmpty())
        process.start(tool, {u"-U"_s, plain});
    // With no logins, the empty file is moved into place without hashing.
    if (!m_logins.isEmpty() && (!process.waitForFinished(5000) || process.exitCode() != 0)) {
        m_error = u"mosquitto_passwd failed: "_s + QString::fromUtf8(process.readAllStandardError());
        QFile::remove(plain);
        return false;
    }
    const QString passwords = m_dir.filePath(passwordFile);
    // The old file is removed first because QFile::rename does not replace an existing target.
    QFile::remove(passwords);
    if (!QFile::rename(plain, passwords)) {
        m_error = u"cannot replace "_s + passwords;
        return false;
    }
    // QSaveFile commits the acl in one step, so the broker never reads half of it.
    QSaveFile acl(m_dir.filePath(aclFile));
    if (!acl.open(QIODevice::WriteOnly))
        return false;
    for (const Login &login : std::as_const(m_logins))
        acl.write((u"user "_s + login.user + u'\n' + login.rights.join(u'\n') + u"\n\n"_s).toUtf8());
    // Set only once both files are in place; from then on, addLogin rewrites them and reloads.
    m_written = acl.commit();
    return m_written;
}

bool MosquittoBroker::reload()
{
    // A stopped broker needs no signal, because start() makes it read the files.
    if (!isRunning())
        return true;
    // The earlier count lets the loop wait for this reload's line rather than an old one.
    const qsizetype before = log().count(reloaded);
    ::kill(pid_t(m_process.processId()), SIGHUP);
    // The broker serves nobody while it rereads its files: once it says so,
    // every later connect meets the new logins.
    const QDeadlineTimer deadline(5000);
    while (log().count(reloaded) == before) {
        if (deadline.hasExpired() || !isRunning()) {
            m_error = u"mosquitto did not reload its logins: "_s + log();
            return false;
        }
        // Waits up to 50 ms for output so that log() sees new text; the deadline bounds the whole
        // wait at five seconds.
        m_process.waitForReadyRead(50);
    }
    return true;
}

bool MosquittoBroker::start()
{
    if (isRunning())
        return true;
    // Files written earlier are reused, so a restart keeps the same logins.
    if (!m_written && !writeLogins())
        return false;
    const QString broker = findProgram(u"mosquitto"_s);
    if (broker.isEmpty()) {
        m_error = u"mosquitto is not installed (run scripts/bootstrap)"_s;
        return false;
    }
    // The port is chosen once and then kept, so stopping and starting again serves the same port.
    if (!m_port)
        m_port = StandinServer::freePort();
    const QString config = m_dir.filePath(u"mosquitto.conf"_s);
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = u"cannot write "_s + config;
        return false;
    }
    file.write(
        u"listener %1 127.0.0.1\nallow_anonymous false\npassword_file %2\nacl_file %3\nset_tcp_nodelay true\n"
        "persistence false\nlog_dest stderr\nlog_timestamp false\nlog_type error\nlog_type warning\n"
        "log_type notice\nlog_type information\n"_s.arg(m_port)
            .arg(m_dir.filePath(passwordFile), m_dir.filePath(aclFile))
            .toUtf8());
    // Run as root, the broker would read its files as the user it drops to.
    if (::geteuid() == 0)
        file.write("user root\n");
    if (m_verbose)
        file.write("log_type all\n");
    if (!m_certFile.isEmpty())
        file.write(u"certfile %1\nkeyfile %2\n"_s.arg(m_certFile, m_keyFile).toUtf8());
    if (!m_plugin.isEmpty()) {
        file.write(u"plugin %1\n"_s.arg(m_plugin).toUtf8());
        for (const auto &[key, value] : std::as_const(m_pluginOptions))
            file.write(u"plugin_opt_%1 %2\n"_s.arg(key, value).toUtf8());
    }
    file.close();
    // The count taken before the launch lets the wait ignore running lines left in m_log by an
    // earlier run.
    const qsizetype runningBefore = countOf(log(), running);
    m_process.start(broker, {u"-c"_s, config});
    if (!m_process.waitForStarted(5000)) {
        m_error = u"mosquitto did not start: "_s + m_process.errorString();
        return false;
    }
    // Ready for clients and for reload() once it says it runs: its listeners
    // come up first, its signal handlers after them.
    const QDeadlineTimer deadline(5000);
    // The loop also ends when the process exits, so a broker that rejects its config fails at
    // once.
    while (!deadline.hasExpired() && isRunning()) {
        if (countOf(log(), running) > runningBefore)
            return true;
        m_process.waitForReadyRead(50);
    }
    m_error = u"mosquitto did not start: "_s + log();
    stop();
    return false;
}

void MosquittoBroker::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Sends SIGTERM and allows three seconds before killing the process.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    // Keeps what the broker wrote before it ended, so log() still shows it after the stop.
    m_log += QString::fromUtf8(m_process.readAll());
}

bool MosquittoBroker::restart()
{
    stop();
    return start();
}

QString MosquittoBroker::log()
{
    m_log += QString::fromUtf8(m_process.readAll());
    return m_log;
}
