// A mosquitto plugin that holds each vehicle's remote-driving grant to one
// connection. The broker's ACL file names logins, and the same login may
// connect many times (a phone that reconnected, anyone who has its token):
// this plugin tells the connections apart.
//
//   plugin /path/to/grant_guard.so
//   plugin_opt_grants_file /path/to/grants
//   plugin_opt_taken_file /path/to/grants.taken   (this by default)
//
// The grants file, written by the server (replaced whole, never edited in
// place), holds one grant a line:
//
//   <topic suffix> <user name> <grant id> <take-up deadline, epoch ms>
//
// Rules, for the topics remote_control_command_<suffix> and
// remote_safety_cmd_<suffix> of a vehicle with a grant:
// - the first connection of the grant's user that subscribes to the vehicle's
//   state topic or publishes to one of these topics before the deadline takes
//   the grant up; after the deadline nobody can;
// - while that connection lives, it may publish to both topics, and every
//   other connection of the user is refused them;
// - once the vehicle, having reported remote mode (driving_mode 5) since the
//   take-up, reports another mode (its own guard stopped it, a safety-on
//   message did, READY or an on-site takeover ended the session), the grant
//   carries the way out alone: READY commands and safety-on messages. No
//   safety-off and no command that could take the vehicle over again, under
//   any session number, goes to the vehicle from then on, also none accepted
//   before the report and routed after it;
// - once its connection has closed the grant is spent: nobody publishes with
//   it again (the closing connection's own will goes when it is the way out,
//   the safety-on message);
// - everyone else's rights, the server's and the vehicles' (and the users'
//   on vehicles without a grant), are left to the ACL file.
// The file is read again whenever it changed (a check of its inode, size and
// time before each decision), so a grant ends at once, without a reload.
//
// Which grants were taken up is kept in the taken file (owner-only, replaced
// whole), written before a take-up lets anything through: a restarted broker
// has lost every connection, so a grant taken up before it is spent after it,
// not handed to the user's next connection.
//
// Each take-up, stop and end is logged ("grant guard: ..."), and the first
// refusal of each connection with the grant's count of refusals: the server
// learns from the log which connection holds a grant, when the vehicle
// stopped and when the connection closed. A refused connection is remembered
// by its handle until it closes, never by its client id, which may be long.
#include "app/widgets/remote_control_cmd.pb.h"

#include <mosquitto.h>
#include <mosquitto_broker.h>
#include <mosquitto_plugin.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

using Command = apollo::remote_control::proto::RemoteControlCommand;

constexpr std::string_view commandPrefix = "remote_control_command_";
constexpr std::string_view safetyPrefix = "remote_safety_cmd_";
constexpr std::string_view statePrefix = "remote_control_state_";
// The vehicle's driving_mode while a phone holds it.
constexpr long long remoteMode = 5;
// What of a client id a log line shows.
constexpr std::size_t shownIdLength = 64;

enum class Topic { Command, Safety };

struct Grant
{
    std::string user;
    std::string id;
    std::int64_t deadlineMs = 0;
    // The connection that took it up, by its handle and its client id (a
    // handle may be reused once its connection is gone; the id is random).
    const mosquitto *holder = nullptr;
    std::string holderId;
    // Its connection closed, here or before the broker restarted.
    bool spent = false;
    // The vehicle reported remote mode since the take-up, and left it since.
    bool remote = false;
    bool stopped = false;
    // Connections told no already (each is logged once), until each closes.
    std::set<const mosquitto *> refused;
    std::uint64_t refusals = 0;
};

struct FileStamp
{
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    bool operator==(const FileStamp &other) const
    {
        return inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// A grant by its vehicle's suffix and its id.
using GrantKey = std::pair<std::string, std::string>;

struct Guard
{
    mosquitto_plugin_id_t *identifier = nullptr;
    std::string file;
    std::string takenFile;
    std::optional<FileStamp> stamp;
    std::map<std::string, Grant> grants; // by topic suffix
    // The grants of the file taken up, as the taken file holds them.
    std::set<GrantKey> taken;
};

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const char *orNone(const char *text)
{
    return text ? text : "";
}

std::string shown(std::string_view id)
{
    return id.size() <= shownIdLength ? std::string(id) : std::string(id.substr(0, shownIdLength)) + "...";
}

std::set<GrantKey> readTaken(const std::string &path)
{
    std::set<GrantKey> taken;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        GrantKey key;
        if (fields >> key.first >> key.second)
            taken.insert(std::move(key));
    }
    return taken;
}

// Replaces the taken file whole (owner-only); false when it is not on disk.
bool saveTaken(const Guard &guard)
{
    std::string text;
    for (const auto &[suffix, id] : guard.taken)
        text += suffix + ' ' + id + '\n';
    const std::string next = guard.takenFile + ".new";
    const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = ::fchmod(fd, 0600) == 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += std::size_t(n);
    }
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(next.c_str(), guard.takenFile.c_str()) != 0) {
        const int error = errno;
        ::unlink(next.c_str());
        errno = error;
        return false;
    }
    return true;
}

// Reads the file again when it changed; a grant that stays (same vehicle,
// same id) keeps its holder. A file that cannot be read holds no grant.
void refresh(Guard &guard)
{
    struct stat info
    {
    };
    std::optional<FileStamp> stamp;
    if (::stat(guard.file.c_str(), &info) == 0)
        stamp = FileStamp{info.st_ino, info.st_size, info.st_mtim};
    if (stamp == guard.stamp)
        return;
    guard.stamp = stamp;
    std::map<std::string, Grant> grants;
    std::ifstream in(guard.file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string suffix;
        Grant grant;
        if (!(fields >> suffix >> grant.user >> grant.id >> grant.deadlineMs) || suffix.front() == '#')
            continue;
        if (const auto known = guard.grants.find(suffix);
            known != guard.grants.end() && known->second.id == grant.id && known->second.user == grant.user) {
            grant = std::move(known->second);
        } else if (guard.taken.count({suffix, grant.id})) {
            // Taken up before the broker restarted: that connection is gone.
            grant.spent = true;
        }
        grants[suffix] = std::move(grant);
    }
    guard.grants = std::move(grants);
    // The taken file names the file's grants only.
    const std::size_t before = guard.taken.size();
    for (auto key = guard.taken.begin(); key != guard.taken.end();) {
        const auto grant = guard.grants.find(key->first);
        key = grant != guard.grants.end() && grant->second.id == key->second ? std::next(key)
                                                                             : guard.taken.erase(key);
    }
    if (guard.taken.size() != before && !saveTaken(guard)) {
        mosquitto_log_printf(MOSQ_LOG_WARNING, "grant guard: cannot write %s: %s", guard.takenFile.c_str(),
                             std::strerror(errno));
    }
}

// The vehicle's suffix when `topic` is `prefix` + suffix.
std::optional<std::string> suffixOf(std::string_view topic, std::string_view prefix)
{
    if (topic.size() <= prefix.size() || topic.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return std::string(topic.substr(prefix.size()));
}

bool isHolder(const Grant &grant, const mosquitto *client)
{
    return grant.holder == client && grant.holderId == orNone(mosquitto_client_id(client));
}

// Skips `literal` at `at`; false when the text does not go on with it.
bool skip(std::string_view text, std::size_t &at, std::string_view literal)
{
    if (text.substr(at, literal.size()) != literal)
        return false;
    at += literal.size();
    return true;
}

// Skips a run of digits: at least one, and at most 18, which fit a long long.
bool skipDigits(std::string_view text, std::size_t &at)
{
    const std::size_t start = at;
    while (at < text.size() && at - start < 18 && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at > start && (at == text.size() || text[at] < '0' || text[at] > '9');
}

// The way out of a session: a READY command (it parks the vehicle), or a
// safety-on message exactly as the app, its will and the server write it
// ({"cmd_type":11,"cmd":"1","time":1700000000000}), which no vehicle can
// read as anything else.
bool isWayOut(Topic topic, std::string_view payload)
{
    if (topic == Topic::Command) {
        Command command;
        return command.ParseFromArray(payload.data(), int(payload.size())) &&
               command.driving_mode() == Command::READY;
    }
    std::size_t at = 0;
    if (!skip(payload, at, R"({"cmd_type":)") || !skipDigits(payload, at) ||
        !skip(payload, at, R"(,"cmd":"1","time":)"))
        return false;
    (void)skip(payload, at, "-");
    return skipDigits(payload, at) && skip(payload, at, "}") && at == payload.size();
}

// The integer of `"key":` in a vehicle's state message, if it has one.
std::optional<long long> intField(std::string_view json, std::string_view key)
{
    const std::string quoted = '"' + std::string(key) + '"';
    std::size_t at = json.find(quoted);
    if (at == std::string_view::npos)
        return std::nullopt;
    at += quoted.size();
    while (at < json.size() && (json[at] == ' ' || json[at] == ':'))
        ++at;
    const std::size_t start = at;
    (void)skip(json, at, "-");
    if (!skipDigits(json, at))
        return std::nullopt;
    return std::stoll(std::string(json.substr(start, at - start)));
}

int refuse(Grant &grant, const std::string &suffix, const mosquitto *client, const char *why)
{
    ++grant.refusals;
    if (grant.refused.insert(client).second) {
        mosquitto_log_printf(
            MOSQ_LOG_NOTICE, "grant guard: %s grant %s refused to %s (user %s): %s (%llu refused)",
            suffix.c_str(), grant.id.c_str(), shown(orNone(mosquitto_client_id(client))).c_str(),
            grant.user.c_str(), why, static_cast<unsigned long long>(grant.refusals));
    }
    return MOSQ_ERR_ACL_DENIED;
}

// Whether `client` may publish `payload` with the grant of `suffix` now,
// taking it up if nobody has.
int decide(Guard &guard, const std::string &suffix, const mosquitto *client, Topic topic,
           std::string_view payload)
{
    refresh(guard);
    const auto found = guard.grants.find(suffix);
    const char *user = mosquitto_client_username(client);
    if (found == guard.grants.end() || !user || found->second.user != user)
        return MOSQ_ERR_PLUGIN_DEFER;
    Grant &grant = found->second;
    if (grant.spent || grant.stopped) {
        // The way out, also the will that the closing holder leaves as it goes.
        if (isHolder(grant, client) && isWayOut(topic, payload))
            return MOSQ_ERR_SUCCESS;
        return refuse(grant, suffix, client,
                      grant.spent ? "the grant's connection closed"
                                  : "the vehicle stopped, only READY and safety on go");
    }
    if (!grant.holder) {
        if (nowMs() > grant.deadlineMs)
            return refuse(grant, suffix, client, "not taken up in time");
        // On disk before anything goes with it.
        guard.taken.insert({suffix, grant.id});
        if (!saveTaken(guard)) {
            mosquitto_log_printf(MOSQ_LOG_ERR, "grant guard: cannot write %s: %s", guard.takenFile.c_str(),
                                 std::strerror(errno));
            guard.taken.erase({suffix, grant.id});
            return refuse(grant, suffix, client, "its take-up could not be kept");
        }
        grant.holder = client;
        grant.holderId = orNone(mosquitto_client_id(client));
        mosquitto_log_printf(MOSQ_LOG_NOTICE, "grant guard: %s grant %s taken up by %s (user %s)",
                             suffix.c_str(), grant.id.c_str(), shown(grant.holderId).c_str(),
                             grant.user.c_str());
    }
    return isHolder(grant, client) ? MOSQ_ERR_SUCCESS
                                   : refuse(grant, suffix, client, "held by another connection");
}

// Whether a message accepted on a vehicle's topic still goes to a subscriber
// (the vehicle): after the stop only the way out does.
int deliver(Guard &guard, const std::string &suffix, Topic topic, std::string_view payload)
{
    refresh(guard);
    const auto found = guard.grants.find(suffix);
    if (found == guard.grants.end() || !(found->second.spent || found->second.stopped) ||
        isWayOut(topic, payload))
        return MOSQ_ERR_PLUGIN_DEFER;
    mosquitto_log_printf(MOSQ_LOG_NOTICE, "grant guard: %s grant %s held back a message sent before the stop",
                         suffix.c_str(), found->second.id.c_str());
    return MOSQ_ERR_ACL_DENIED;
}

int onAclCheck(int, void *eventData, void *userData)
{
    auto &guard = *static_cast<Guard *>(userData);
    const auto &event = *static_cast<const mosquitto_evt_acl_check *>(eventData);
    const std::string_view topic = orNone(event.topic);
    const std::string_view payload(static_cast<const char *>(event.payload),
                                   event.payload ? event.payloadlen : 0);
    if (event.access == MOSQ_ACL_WRITE || event.access == MOSQ_ACL_READ) {
        const bool write = event.access == MOSQ_ACL_WRITE;
        if (const auto suffix = suffixOf(topic, commandPrefix)) {
            return write ? decide(guard, *suffix, event.client, Topic::Command, payload)
                         : deliver(guard, *suffix, Topic::Command, payload);
        }
        if (const auto suffix = suffixOf(topic, safetyPrefix)) {
            return write ? decide(guard, *suffix, event.client, Topic::Safety, payload)
                         : deliver(guard, *suffix, Topic::Safety, payload);
        }
    } else if (event.access == MOSQ_ACL_SUBSCRIBE) {
        // Listening to the vehicle takes the grant up; the read right itself is the ACL file's.
        if (const auto suffix = suffixOf(topic, statePrefix)) {
            refresh(guard);
            const auto found = guard.grants.find(*suffix);
            const char *user = mosquitto_client_username(event.client);
            if (found != guard.grants.end() && user && found->second.user == user && !found->second.holder &&
                !found->second.spent && nowMs() <= found->second.deadlineMs) {
                (void)decide(guard, *suffix, event.client, Topic::Command, {});
            }
        }
    }
    return MOSQ_ERR_PLUGIN_DEFER;
}

// What the vehicle says of itself, as the broker accepted it (the ACL file
// lets only the vehicle write its state topic): a session that held it in
// remote mode and lost it is over.
int onMessage(int, void *eventData, void *userData)
{
    auto &guard = *static_cast<Guard *>(userData);
    const auto &event = *static_cast<const mosquitto_evt_message *>(eventData);
    const auto suffix = suffixOf(orNone(event.topic), statePrefix);
    if (!suffix)
        return MOSQ_ERR_SUCCESS;
    refresh(guard);
    const auto found = guard.grants.find(*suffix);
    if (found == guard.grants.end())
        return MOSQ_ERR_SUCCESS;
    Grant &grant = found->second;
    const auto mode = intField(
        std::string_view(static_cast<const char *>(event.payload), event.payload ? event.payloadlen : 0),
        "driving_mode");
    if (!grant.holder || grant.spent || grant.stopped || !mode)
        return MOSQ_ERR_SUCCESS;
    if (*mode == remoteMode) {
        grant.remote = true;
    } else if (grant.remote) {
        grant.stopped = true;
        mosquitto_log_printf(MOSQ_LOG_NOTICE,
                             "grant guard: %s grant %s stopped, the vehicle left remote mode (user %s)",
                             suffix->c_str(), grant.id.c_str(), grant.user.c_str());
    }
    return MOSQ_ERR_SUCCESS;
}

int onDisconnect(int, void *eventData, void *userData)
{
    auto &guard = *static_cast<Guard *>(userData);
    const auto &event = *static_cast<const mosquitto_evt_disconnect *>(eventData);
    for (auto &[suffix, grant] : guard.grants) {
        // Its handle may serve another connection next.
        grant.refused.erase(event.client);
        if (grant.spent || !isHolder(grant, event.client))
            continue;
        grant.spent = true;
        mosquitto_log_printf(
            MOSQ_LOG_NOTICE, "grant guard: %s grant %s ended, its connection %s closed (user %s)",
            suffix.c_str(), grant.id.c_str(), shown(grant.holderId).c_str(), grant.user.c_str());
    }
    return MOSQ_ERR_SUCCESS;
}

} // namespace

extern "C" {

int mosquitto_plugin_version(int supportedVersionCount, const int *supportedVersions)
{
    for (int i = 0; i < supportedVersionCount; ++i) {
        if (supportedVersions[i] == 5)
            return 5;
    }
    return -1;
}

int mosquitto_plugin_init(mosquitto_plugin_id_t *identifier, void **userData, mosquitto_opt *options,
                          int optionCount)
{
    auto *guard = new Guard;
    guard->identifier = identifier;
    for (int i = 0; i < optionCount; ++i) {
        if (std::strcmp(options[i].key, "grants_file") == 0)
            guard->file = orNone(options[i].value);
        else if (std::strcmp(options[i].key, "taken_file") == 0)
            guard->takenFile = orNone(options[i].value);
    }
    if (guard->file.empty()) {
        mosquitto_log_printf(MOSQ_LOG_ERR, "grant guard: plugin_opt_grants_file is not set");
        delete guard;
        return MOSQ_ERR_INVAL;
    }
    if (guard->takenFile.empty())
        guard->takenFile = guard->file + ".taken";
    guard->taken = readTaken(guard->takenFile);
    *userData = guard;
    if (mosquitto_callback_register(identifier, MOSQ_EVT_ACL_CHECK, onAclCheck, nullptr, guard) !=
            MOSQ_ERR_SUCCESS ||
        mosquitto_callback_register(identifier, MOSQ_EVT_MESSAGE, onMessage, nullptr, guard) !=
            MOSQ_ERR_SUCCESS ||
        mosquitto_callback_register(identifier, MOSQ_EVT_DISCONNECT, onDisconnect, nullptr, guard) !=
            MOSQ_ERR_SUCCESS) {
        mosquitto_log_printf(MOSQ_LOG_ERR, "grant guard: the broker took no callback");
        return MOSQ_ERR_UNKNOWN;
    }
    mosquitto_log_printf(MOSQ_LOG_NOTICE, "grant guard: grants from %s, take-ups kept in %s",
                         guard->file.c_str(), guard->takenFile.c_str());
    return MOSQ_ERR_SUCCESS;
}

int mosquitto_plugin_cleanup(void *userData, mosquitto_opt *, int)
{
    auto *guard = static_cast<Guard *>(userData);
    if (!guard)
        return MOSQ_ERR_SUCCESS;
    mosquitto_callback_unregister(guard->identifier, MOSQ_EVT_ACL_CHECK, onAclCheck, nullptr);
    mosquitto_callback_unregister(guard->identifier, MOSQ_EVT_MESSAGE, onMessage, nullptr);
    mosquitto_callback_unregister(guard->identifier, MOSQ_EVT_DISCONNECT, onDisconnect, nullptr);
    delete guard;
    return MOSQ_ERR_SUCCESS;
}

} // extern "C"
