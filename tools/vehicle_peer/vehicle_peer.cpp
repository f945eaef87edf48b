// Plays one vehicle on the MQTT broker: prints every remote-control command
// and safety message it receives as one JSON line with its receive time, and
// answers on the state topic by script. Each line read from standard input is
// published to the state topic as it stands; the peer ends at the end of input.
//
// Its state goes out retained, at every change: a phone that subscribes (a
// new session, or one that reconnected after a loss) learns the current
// state at once. On every connect the peer publishes its last state again,
// unprinted (a restarted broker kept none), or, before it has one, clears
// what an earlier peer left retained.
//
//   vehicle_peer --port N --vehicle ID [--host H] [--username U] [--script NAME]
//                [--other-client N] [--mode4-at SEQ] [--guard-ms MS]
//
// The vehicle guards itself as a teleoperated vehicle must (--guard-ms, 500 by
// default; 0 turns the guard off for a session on a clock of its own):
// - a command is obeyed only when fresh (its timestampSec within the guard's
//   time of the vehicle's clock) and numbered above the last one obeyed from
//   that client: a replayed or late command is dropped;
// - in remote mode, once the newest obeyed command is older than the guard's
//   time, the vehicle stops by itself: parking brake, neutral, safety on, and
//   it leaves remote mode (state {0, -1});
// - a safety-on message is obeyed whatever its time (the will of a phone that
//   died long after it connected), a safety-off message only when fresh.
// Whatever the guard's time, a safety-on message (the phone's own, its will
// or the server's) that finds the vehicle in remote mode stops it the same
// way. A session stopped either way is over: every later command with its
// client number is dropped ("ended"), whichever connection carries it, also
// after a broker restart, but for its READY commands, the way out, which park
// a vehicle that is parked already.
//
// With --username the peer logs in with the password in VEHICLE_PEER_PASSWORD
// (kept off the command line, which every user of the machine can list).
//
// Scripts (the first driving command of each client starts them):
//   takeover   {5, that client}; {0, -1} on its first READY command (default)
//   silent     never answers
//   other      {5, another client}
//   mode4      takeover, then {4, -1} at the command numbered --mode4-at (46)
//   mode9      {9, -1}
//   malformed  broken state messages, then takeover
//   burst      {1,-1} {2,-1} {3,-1} {5, that client} in one go
//
// Output lines: {"event":"ready"} once both topics are subscribed (again after
// every reconnect), {"event":"command",...} (with "dropped":"replayed",
// "stale" or "ended" when not obeyed), {"event":"safety",...} (with "obeyed"),
// {"event":"state",...} for what it published, {"event":"remote","held":...}
// when it enters or leaves remote mode, {"event":"guard",...} when it stopped
// by itself, {"event":"stop",...} when a safety-on message stopped it,
// {"event":"undecodable",...}, {"event":"refused","code":N} when the broker
// refuses the login.
#include "app/widgets/remote_control_cmd.pb.h"

#include <google/protobuf/util/json_util.h>
#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>

using Command = apollo::remote_control::proto::RemoteControlCommand;

namespace {

struct Config
{
    std::string host = "127.0.0.1";
    int port = 1883;
    long vehicle = 0;
    std::string script = "takeover";
    std::string username;
    long long otherClient = 999;
    unsigned mode4At = 46;
    int guardMs = 500;
};

struct Peer
{
    Config config;
    std::string commandTopic;
    std::string stateTopic;
    std::string safetyTopic;
    std::mutex outputMutex;
    // Per client number: the script has started / the READY answer was sent.
    std::set<long long> started;
    std::set<long long> readyAnswered;
    std::set<long long> mode4Sent;
    int subscribeMid = -1;
    // The state last published, sent again on every connect.
    std::optional<std::string> lastState;

    // The guard's state, under stateMutex (the library's thread and the guard's share it).
    std::mutex stateMutex;
    // The client holding the vehicle in remote mode, and the time stamp of
    // its newest obeyed command (epoch ms).
    std::optional<long long> holder;
    double newestCommandMs = 0;
    // Per client number: the sequence number of the last command obeyed.
    std::map<long long, unsigned> lastSequence;
    // Client numbers of the sessions stopped (by the guard or a safety-on message).
    std::set<long long> ended;
};

std::string suffixFor(long vehicle)
{
    std::string digits = std::to_string(vehicle + 5);
    while (digits.size() < 3)
        digits.insert(digits.begin(), '0');
    return digits;
}

double nowMs()
{
    using namespace std::chrono;
    return double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

void printLine(Peer &peer, const std::string &line)
{
    std::lock_guard lock(peer.outputMutex);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string timeField(const char *name, double ms)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "\"%s\":%.3f", name, ms);
    return buffer;
}

void sendState(mosquitto *mosq, const Peer &peer, const std::string &payload)
{
    mosquitto_publish(mosq, nullptr, peer.stateTopic.c_str(), int(payload.size()), payload.data(), 0, true);
}

// A state the vehicle says (printed). Under the state lock.
void publishState(mosquitto *mosq, Peer &peer, const std::string &payload)
{
    peer.lastState = payload;
    sendState(mosq, peer, payload);
    printLine(peer, "{\"event\":\"state\"," + timeField("sentMs", nowMs()) +
                        ",\"payload\":" + quoted(payload) + "}");
}

std::string stateJson(int mode, long long client)
{
    return "{\"driving_mode\":" + std::to_string(mode) + ",\"remote_client_id\":" + std::to_string(client) +
           "}";
}

// Remote mode begins with a takeover and ends with READY, an on-site
// takeover, the guard or a safety-on message; the stand-in ends the
// operator's grant by it.
void announceRemote(Peer &peer, bool held, long long client, const char *reason = nullptr)
{
    std::string line = "{\"event\":\"remote\",\"held\":" + std::string(held ? "true" : "false") +
                       ",\"client\":" + std::to_string(client);
    if (reason)
        line += ",\"reason\":" + quoted(reason);
    printLine(peer, line + "}");
}

void enterRemote(Peer &peer, long long client, double stampMs)
{
    peer.holder = client;
    peer.newestCommandMs = stampMs;
    announceRemote(peer, true, client);
}

void leaveRemote(Peer &peer, const char *reason)
{
    if (!peer.holder)
        return;
    const long long client = *peer.holder;
    peer.holder.reset();
    announceRemote(peer, false, client, reason);
}

// Under the state lock.
void runScript(mosquitto *mosq, Peer &peer, const Command &command, double stampMs)
{
    const long long client = command.unique_client_id();
    const std::string &script = peer.config.script;
    if (command.driving_mode() == Command::COMPLETE_AUTO_DRIVE && peer.started.insert(client).second) {
        if (script == "takeover" || script == "mode4") {
            publishState(mosq, peer, stateJson(5, client));
            enterRemote(peer, client, stampMs);
        } else if (script == "other") {
            publishState(mosq, peer, stateJson(5, peer.config.otherClient));
        } else if (script == "mode9") {
            publishState(mosq, peer, stateJson(9, -1));
        } else if (script == "malformed") {
            for (const char *broken :
                 {"not json", "[5]", "{\"driving_mode\":\"5\"}", "{\"remote_client_id\":-1}",
                  "{\"driving_mode\":5.5,\"remote_client_id\":-1}"}) {
                publishState(mosq, peer, broken);
            }
            publishState(mosq, peer, stateJson(5, client));
            enterRemote(peer, client, stampMs);
        } else if (script == "burst") {
            for (int mode : {1, 2, 3})
                publishState(mosq, peer, stateJson(mode, -1));
            publishState(mosq, peer, stateJson(5, client));
            enterRemote(peer, client, stampMs);
        }
    }
    if (peer.holder == client)
        peer.newestCommandMs = std::max(peer.newestCommandMs, stampMs);
    if (script == "mode4" && command.has_header() && command.header().sequence_num() >= peer.config.mode4At &&
        peer.mode4Sent.insert(client).second) {
        publishState(mosq, peer, stateJson(4, -1));
        leaveRemote(peer, "on-site takeover");
    }
    if ((script == "takeover" || script == "mode4") && command.driving_mode() == Command::READY &&
        peer.started.count(client) && peer.readyAnswered.insert(client).second) {
        publishState(mosq, peer, stateJson(0, -1));
        if (peer.holder == client)
            leaveRemote(peer, "READY");
    }
}

bool guarded(const Peer &peer)
{
    return peer.config.guardMs > 0;
}

bool fresh(const Peer &peer, double stampMs, double nowMs)
{
    return std::abs(nowMs - stampMs) <= peer.config.guardMs;
}

// Why a command is not obeyed, or nothing. Under the state lock.
const char *verdict(const Peer &peer, const Command &command, double stampMs, double receivedMs)
{
    if (peer.ended.count(command.unique_client_id()) && command.driving_mode() != Command::READY)
        return "ended";
    if (!guarded(peer))
        return nullptr;
    const auto last = peer.lastSequence.find(command.unique_client_id());
    if (last != peer.lastSequence.end() && command.header().sequence_num() <= last->second)
        return "replayed";
    if (!command.has_header() || !fresh(peer, stampMs, receivedMs))
        return "stale";
    return nullptr;
}

// Parking brake, neutral, safety on, out of remote mode; the session that
// held it is over. Under the state lock.
void stopRemote(mosquitto *mosq, Peer &peer, const char *reason)
{
    const long long client = *peer.holder;
    publishState(mosq, peer, stateJson(0, -1));
    peer.readyAnswered.insert(client);
    peer.ended.insert(client);
    leaveRemote(peer, reason);
}

// Every few milliseconds: a vehicle in remote mode whose newest command is
// too old stops by itself.
void guardLoop(mosquitto *mosq, Peer &peer, const std::atomic<bool> &running)
{
    while (running) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::lock_guard lock(peer.stateMutex);
        if (!peer.holder || nowMs() - peer.newestCommandMs <= peer.config.guardMs)
            continue;
        const long long client = *peer.holder;
        printLine(peer, "{\"event\":\"guard\"," + timeField("atMs", nowMs()) + "," +
                            timeField("newestCommandMs", peer.newestCommandMs) + ",\"client\":" +
                            std::to_string(client) + ",\"action\":\"parking brake, neutral, safety on\"}");
        stopRemote(mosq, peer, "no fresh command");
    }
}

// The "cmd" and "time" of a safety message ({"cmd_type":11,"cmd":"1","time":ms}).
struct Safety
{
    std::optional<bool> on;
    std::optional<double> timeMs;
};

Safety readSafety(const std::string &payload)
{
    static const std::regex cmd(R"re("cmd"\s*:\s*"([01])")re");
    static const std::regex time(R"re("time"\s*:\s*(-?[0-9]+))re");
    Safety safety;
    std::smatch match;
    if (std::regex_search(payload, match, cmd))
        safety.on = match[1] == "1";
    if (std::regex_search(payload, match, time))
        safety.timeMs = std::stod(match[1]);
    return safety;
}

void onConnect(mosquitto *mosq, void *obj, int rc)
{
    auto &peer = *static_cast<Peer *>(obj);
    if (rc != 0) {
        printLine(peer, "{\"event\":\"refused\",\"code\":" + std::to_string(rc) + "}");
        return;
    }
    {
        std::lock_guard lock(peer.stateMutex);
        // The same state again (not printed: nothing changed), or an empty
        // retained message, which takes an earlier peer's away.
        sendState(mosq, peer, peer.lastState.value_or(std::string()));
    }
    char *topics[] = {peer.commandTopic.data(), peer.safetyTopic.data()};
    mosquitto_subscribe_multiple(mosq, &peer.subscribeMid, 2, topics, 2, 0, nullptr);
}

void onSubscribe(mosquitto *, void *obj, int mid, int, const int *)
{
    auto &peer = *static_cast<Peer *>(obj);
    if (mid == peer.subscribeMid) {
        printLine(peer, "{\"event\":\"ready\",\"vehicle\":" + std::to_string(peer.config.vehicle) +
                            ",\"suffix\":" + quoted(suffixFor(peer.config.vehicle)) + "}");
    }
}

void onMessage(mosquitto *mosq, void *obj, const mosquitto_message *message)
{
    auto &peer = *static_cast<Peer *>(obj);
    const double received = nowMs();
    const std::string topic = message->topic;
    const std::string payload(static_cast<const char *>(message->payload), size_t(message->payloadlen));
    std::lock_guard lock(peer.stateMutex);
    if (topic == peer.safetyTopic) {
        // Safety on always; off only when fresh, so that an old one replayed cannot switch it off.
        const Safety safety = readSafety(payload);
        const bool obeyed = safety.on == true || !guarded(peer) ||
                            (safety.on == false && safety.timeMs && fresh(peer, *safety.timeMs, received));
        printLine(peer, "{\"event\":\"safety\"," + timeField("recvMs", received) +
                            ",\"topic\":" + quoted(topic) + ",\"qos\":" + std::to_string(message->qos) +
                            ",\"obeyed\":" + (obeyed ? "true" : "false") + ",\"payload\":" + quoted(payload) +
                            "}");
        if (obeyed && safety.on == true && peer.holder) {
            printLine(peer, "{\"event\":\"stop\"," + timeField("atMs", received) +
                                ",\"client\":" + std::to_string(*peer.holder) +
                                ",\"action\":\"parking brake, neutral, safety on\"}");
            stopRemote(mosq, peer, "safety on");
        }
        return;
    }
    Command command;
    if (!command.ParseFromString(payload)) {
        printLine(peer, "{\"event\":\"undecodable\"," + timeField("recvMs", received) + ",\"topic\":" +
                            quoted(topic) + ",\"bytes\":" + std::to_string(payload.size()) + "}");
        return;
    }
    const double stampMs = command.header().timestamp_sec() * 1000.0;
    const char *dropped = verdict(peer, command, stampMs, received);
    if (!dropped) {
        peer.lastSequence[command.unique_client_id()] = command.header().sequence_num();
        // The answers go out first, so that a reader who saw the command also
        // sees what the peer said to it.
        runScript(mosq, peer, command, stampMs);
    }
    std::string json;
    google::protobuf::util::JsonPrintOptions options;
    (void)google::protobuf::util::MessageToJsonString(command, &json, options);
    printLine(peer, "{\"event\":\"command\"," + timeField("recvMs", received) +
                        ",\"topic\":" + quoted(topic) + ",\"qos\":" + std::to_string(message->qos) +
                        ",\"bytes\":" + std::to_string(payload.size()) +
                        (dropped ? ",\"dropped\":" + quoted(dropped) : std::string()) +
                        ",\"command\":" + json + "}");
}

bool parse(int argc, char **argv, Config &config)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char *value = argv[++i];
        if (arg == "--host")
            config.host = value;
        else if (arg == "--port")
            config.port = std::atoi(value);
        else if (arg == "--vehicle")
            config.vehicle = std::atol(value);
        else if (arg == "--username")
            config.username = value;
        else if (arg == "--script")
            config.script = value;
        else if (arg == "--other-client")
            config.otherClient = std::atoll(value);
        else if (arg == "--mode4-at")
            config.mode4At = unsigned(std::atol(value));
        else if (arg == "--guard-ms")
            config.guardMs = std::atoi(value);
        else
            return false;
    }
    static const std::set<std::string> scripts = {"takeover", "silent",    "other", "mode4",
                                                  "mode9",    "malformed", "burst"};
    return config.port > 0 && config.guardMs >= 0 && scripts.count(config.script);
}

} // namespace

int main(int argc, char **argv)
{
    Peer peer;
    if (!parse(argc, argv, peer.config)) {
        std::fprintf(stderr,
                     "usage: vehicle_peer --port N --vehicle ID [--host H] [--username U] [--script "
                     "takeover|silent|other|mode4|mode9|malformed|burst] [--other-client N] [--mode4-at SEQ] "
                     "[--guard-ms MS]\n"
                     "(the password of --username in VEHICLE_PEER_PASSWORD)\n");
        return 2;
    }
    const std::string suffix = suffixFor(peer.config.vehicle);
    peer.commandTopic = "remote_control_command_" + suffix;
    peer.stateTopic = "remote_control_state_" + suffix;
    peer.safetyTopic = "remote_safety_cmd_" + suffix;

    mosquitto_lib_init();
    const std::string id =
        "vehicle_peer_" + std::to_string(peer.config.vehicle) + "_" + std::to_string(getpid());
    mosquitto *mosq = mosquitto_new(id.c_str(), true, &peer);
    if (!mosq)
        return 1;
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(mosq, onConnect);
    mosquitto_subscribe_callback_set(mosq, onSubscribe);
    mosquitto_message_callback_set(mosq, onMessage);
    if (!peer.config.username.empty()) {
        const char *password = std::getenv("VEHICLE_PEER_PASSWORD");
        mosquitto_username_pw_set(mosq, peer.config.username.c_str(), password);
    }
    mosquitto_reconnect_delay_set(mosq, 1, 1, false);
    if (mosquitto_loop_start(mosq) != MOSQ_ERR_SUCCESS)
        return 1;
    // The library's thread keeps trying until the broker answers.
    mosquitto_connect_async(mosq, peer.config.host.c_str(), peer.config.port, 20);

    std::atomic<bool> running = true;
    std::thread guard;
    if (guarded(peer))
        guard = std::thread([&] { guardLoop(mosq, peer, running); });

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        std::lock_guard lock(peer.stateMutex);
        publishState(mosq, peer, line);
    }
    if (guard.joinable()) {
        running = false;
        guard.join();
    }
    mosquitto_disconnect(mosq);
    mosquitto_loop_stop(mosq, false);
    mosquitto_destroy(mosq);
    mosquitto_lib_cleanup();
    return 0;
}
