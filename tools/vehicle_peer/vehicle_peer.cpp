// Plays one vehicle on the MQTT broker: prints every remote-control command
// and safety message it receives as one JSON line with its receive time, and
// answers on the state topic by script. Each line read from standard input is
// published to the state topic as it stands; the peer ends at the end of input.
//
//   vehicle_peer --port N --vehicle ID [--host H] [--username U] [--script NAME]
//                [--other-client N] [--mode4-at SEQ]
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
// every reconnect), {"event":"command",...}, {"event":"safety",...},
// {"event":"state",...} for what it published, {"event":"undecodable",...},
// {"event":"refused","code":N} when the broker refuses the login.
#include "app/widgets/remote_control_cmd.pb.h"

#include <google/protobuf/util/json_util.h>
#include <mosquitto.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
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

void publishState(mosquitto *mosq, Peer &peer, const std::string &payload)
{
    mosquitto_publish(mosq, nullptr, peer.stateTopic.c_str(), int(payload.size()), payload.data(), 0, false);
    printLine(peer, "{\"event\":\"state\"," + timeField("sentMs", nowMs()) +
                        ",\"payload\":" + quoted(payload) + "}");
}

std::string stateJson(int mode, long long client)
{
    return "{\"driving_mode\":" + std::to_string(mode) + ",\"remote_client_id\":" + std::to_string(client) +
           "}";
}

void runScript(mosquitto *mosq, Peer &peer, const Command &command)
{
    const long long client = command.unique_client_id();
    const std::string &script = peer.config.script;
    if (command.driving_mode() == Command::COMPLETE_AUTO_DRIVE && peer.started.insert(client).second) {
        if (script == "takeover" || script == "mode4") {
            publishState(mosq, peer, stateJson(5, client));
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
        } else if (script == "burst") {
            for (int mode : {1, 2, 3})
                publishState(mosq, peer, stateJson(mode, -1));
            publishState(mosq, peer, stateJson(5, client));
        }
    }
    if (script == "mode4" && command.has_header() && command.header().sequence_num() >= peer.config.mode4At &&
        peer.mode4Sent.insert(client).second) {
        publishState(mosq, peer, stateJson(4, -1));
    }
    if ((script == "takeover" || script == "mode4") && command.driving_mode() == Command::READY &&
        peer.started.count(client) && peer.readyAnswered.insert(client).second) {
        publishState(mosq, peer, stateJson(0, -1));
    }
}

void onConnect(mosquitto *mosq, void *obj, int rc)
{
    auto &peer = *static_cast<Peer *>(obj);
    if (rc != 0) {
        printLine(peer, "{\"event\":\"refused\",\"code\":" + std::to_string(rc) + "}");
        return;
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
    if (topic == peer.safetyTopic) {
        printLine(peer, "{\"event\":\"safety\"," + timeField("recvMs", received) +
                            ",\"topic\":" + quoted(topic) + ",\"qos\":" + std::to_string(message->qos) +
                            ",\"payload\":" + quoted(payload) + "}");
        return;
    }
    Command command;
    if (!command.ParseFromString(payload)) {
        printLine(peer, "{\"event\":\"undecodable\"," + timeField("recvMs", received) + ",\"topic\":" +
                            quoted(topic) + ",\"bytes\":" + std::to_string(payload.size()) + "}");
        return;
    }
    // The answers go out first, so that a reader who saw the command also
    // sees what the peer said to it.
    runScript(mosq, peer, command);
    std::string json;
    google::protobuf::util::JsonPrintOptions options;
    (void)google::protobuf::util::MessageToJsonString(command, &json, options);
    printLine(peer, "{\"event\":\"command\"," + timeField("recvMs", received) +
                        ",\"topic\":" + quoted(topic) + ",\"qos\":" + std::to_string(message->qos) +
                        ",\"bytes\":" + std::to_string(payload.size()) + ",\"command\":" + json + "}");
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
        else
            return false;
    }
    static const std::set<std::string> scripts = {"takeover", "silent",    "other", "mode4",
                                                  "mode9",    "malformed", "burst"};
    return config.port > 0 && scripts.count(config.script);
}

} // namespace

int main(int argc, char **argv)
{
    Peer peer;
    if (!parse(argc, argv, peer.config)) {
        std::fprintf(
            stderr, "usage: vehicle_peer --port N --vehicle ID [--host H] [--username U] [--script "
                    "takeover|silent|other|mode4|mode9|malformed|burst] [--other-client N] [--mode4-at SEQ]\n"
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

    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty())
            publishState(mosq, peer, line);
    }
    mosquitto_disconnect(mosq);
    mosquitto_loop_stop(mosq, false);
    mosquitto_destroy(mosq);
    mosquitto_lib_cleanup();
    return 0;
}
