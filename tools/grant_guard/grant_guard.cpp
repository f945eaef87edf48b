// A mosquitto plugin that holds each vehicle's remote-driving grant to one
// connection. The broker's ACL file names logins, and the same login may
// connect many times (a phone that reconnected, anyone who has its token):
// this plugin tells the connections apart.
//
//   plugin /path/to/grant_guard.so
//   plugin_opt_grants_file /path/to/grants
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
// - once it has closed the grant is spent: nobody publishes with it again
//   (the closing connection's own will, the safety-on message, still goes);
// - everyone else's rights, the server's and the vehicles' (and the users'
//   on vehicles without a grant), are left to the ACL file.
// The file is read again whenever it changed (a check of its inode, size and
// time before each decision), so a grant ends at once, without a reload.
//
// Each take-up, end and first refusal is logged ("grant guard: ..."): the
// server learns from the log which connection holds a grant and when it
// closed.
#include <mosquitto.h>
#include <mosquitto_broker.h>
#include <mosquitto_plugin.h>

#include <sys/stat.h>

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

namespace {

constexpr std::string_view commandPrefix = "remote_control_command_";
constexpr std::string_view safetyPrefix = "remote_safety_cmd_";
constexpr std::string_view statePrefix = "remote_control_state_";

struct Grant
{
    std::string user;
    std::string id;
    std::int64_t deadlineMs = 0;
    // The connection that took it up, by its handle and its client id (a
    // handle may be reused once its connection is gone; the id is random).
    const mosquitto *holder = nullptr;
    std::string holderId;
    bool spent = false;
    // Connections told no already (each is logged once).
    std::set<std::string> refused;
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

struct Guard
{
    mosquitto_plugin_id_t *identifier = nullptr;
    std::string file;
    std::optional<FileStamp> stamp;
    std::map<std::string, Grant> grants; // by topic suffix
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
        }
        grants[suffix] = std::move(grant);
    }
    guard.grants = std::move(grants);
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

int refuse(Grant &grant, const std::string &suffix, const mosquitto *client, const char *why)
{
    const std::string clientId = orNone(mosquitto_client_id(client));
    if (grant.refused.insert(clientId).second) {
        mosquitto_log_printf(MOSQ_LOG_NOTICE, "grant guard: %s grant %s refused to %s (user %s): %s",
                             suffix.c_str(), grant.id.c_str(), clientId.c_str(), grant.user.c_str(), why);
    }
    return MOSQ_ERR_ACL_DENIED;
}

// Whether `client` may use the grant of `suffix` now, taking it up if nobody has.
int decide(Guard &guard, const std::string &suffix, const mosquitto *client, bool safetyTopic)
{
    refresh(guard);
    const auto found = guard.grants.find(suffix);
    const char *user = mosquitto_client_username(client);
    if (found == guard.grants.end() || !user || found->second.user != user)
        return MOSQ_ERR_PLUGIN_DEFER;
    Grant &grant = found->second;
    if (grant.spent) {
        // The will that the closing holder leaves, published as it goes.
        if (safetyTopic && isHolder(grant, client))
            return MOSQ_ERR_SUCCESS;
        return refuse(grant, suffix, client, "the grant's connection closed");
    }
    if (!grant.holder) {
        if (nowMs() > grant.deadlineMs)
            return refuse(grant, suffix, client, "not taken up in time");
        grant.holder = client;
        grant.holderId = orNone(mosquitto_client_id(client));
        mosquitto_log_printf(MOSQ_LOG_NOTICE, "grant guard: %s grant %s taken up by %s (user %s)",
                             suffix.c_str(), grant.id.c_str(), grant.holderId.c_str(), grant.user.c_str());
    }
    return isHolder(grant, client) ? MOSQ_ERR_SUCCESS
                                   : refuse(grant, suffix, client, "held by another connection");
}

int onAclCheck(int, void *eventData, void *userData)
{
    auto &guard = *static_cast<Guard *>(userData);
    const auto &event = *static_cast<const mosquitto_evt_acl_check *>(eventData);
    const std::string_view topic = orNone(event.topic);
    if (event.access == MOSQ_ACL_WRITE) {
        if (const auto suffix = suffixOf(topic, commandPrefix))
            return decide(guard, *suffix, event.client, false);
        if (const auto suffix = suffixOf(topic, safetyPrefix))
            return decide(guard, *suffix, event.client, true);
    } else if (event.access == MOSQ_ACL_SUBSCRIBE) {
        // Listening to the vehicle takes the grant up; the read right itself is the ACL file's.
        if (const auto suffix = suffixOf(topic, statePrefix)) {
            refresh(guard);
            const auto found = guard.grants.find(*suffix);
            const char *user = mosquitto_client_username(event.client);
            if (found != guard.grants.end() && user && found->second.user == user && !found->second.holder &&
                !found->second.spent && nowMs() <= found->second.deadlineMs) {
                (void)decide(guard, *suffix, event.client, false);
            }
        }
    }
    return MOSQ_ERR_PLUGIN_DEFER;
}

int onDisconnect(int, void *eventData, void *userData)
{
    auto &guard = *static_cast<Guard *>(userData);
    const auto &event = *static_cast<const mosquitto_evt_disconnect *>(eventData);
    for (auto &[suffix, grant] : guard.grants) {
        if (grant.spent || !isHolder(grant, event.client))
            continue;
        grant.spent = true;
        mosquitto_log_printf(MOSQ_LOG_NOTICE,
                             "grant guard: %s grant %s ended, its connection %s closed (user %s)",
                             suffix.c_str(), grant.id.c_str(), grant.holderId.c_str(), grant.user.c_str());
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
    }
    if (guard->file.empty()) {
        mosquitto_log_printf(MOSQ_LOG_ERR, "grant guard: plugin_opt_grants_file is not set");
        delete guard;
        return MOSQ_ERR_INVAL;
    }
    *userData = guard;
    if (mosquitto_callback_register(identifier, MOSQ_EVT_ACL_CHECK, onAclCheck, nullptr, guard) !=
            MOSQ_ERR_SUCCESS ||
        mosquitto_callback_register(identifier, MOSQ_EVT_DISCONNECT, onDisconnect, nullptr, guard) !=
            MOSQ_ERR_SUCCESS) {
        mosquitto_log_printf(MOSQ_LOG_ERR, "grant guard: the broker took no callback");
        return MOSQ_ERR_UNKNOWN;
    }
    mosquitto_log_printf(MOSQ_LOG_NOTICE, "grant guard: grants from %s", guard->file.c_str());
    return MOSQ_ERR_SUCCESS;
}

int mosquitto_plugin_cleanup(void *userData, mosquitto_opt *, int)
{
    auto *guard = static_cast<Guard *>(userData);
    if (!guard)
        return MOSQ_ERR_SUCCESS;
    mosquitto_callback_unregister(guard->identifier, MOSQ_EVT_ACL_CHECK, onAclCheck, nullptr);
    mosquitto_callback_unregister(guard->identifier, MOSQ_EVT_DISCONNECT, onDisconnect, nullptr);
    delete guard;
    return MOSQ_ERR_SUCCESS;
}

} // extern "C"
