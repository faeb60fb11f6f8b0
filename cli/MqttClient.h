#pragma once

#include <chrono>
#include <string>

namespace kolven::cli {

// Where and how `publish` meets its broker.
struct MqttSettings {
    std::string host;
    int port = 1883;
    bool tls = false;
    std::string clientId;
    std::string username;
    std::string password; // read from --password-file; never written anywhere
    std::string caFile;
    std::string certFile;
    std::string keyFile;
    std::string willTopic;
    std::string willPayload;
    bool willRetained = false;
};

// How a connection attempt ended.
enum class MqttConnect {
    Connected,
    Unreachable, // no broker there now: try again later
    Refused      // the broker refused the login or the certificate: trying again does not help
};

// The broker as `publish` sees it: one connection, messages handed over in order,
// and the acknowledgement of each. The sampling logic runs on a fake one in tests.
class MqttClient {
public:
    virtual ~MqttClient() = default;

    // Connects (the will from `settings`), waiting at most `wait` for the broker's answer.
    // `why` says what went wrong when it did not connect.
    virtual MqttConnect connect(const MqttSettings& settings, std::chrono::milliseconds wait, std::string& why) = 0;
    virtual bool connected() const = 0;
    // Hands a message over; its id, or -1 when the connection is gone. QoS 0
    // messages count as acknowledged once handed over.
    virtual int publish(const std::string& topic, const std::string& payload, int qos, bool retain) = 0;
    // Works the connection for up to `wait`: sends, receives acknowledgements, notices a loss.
    virtual void serve(std::chrono::milliseconds wait) = 0;
    // The id of the next message the broker acknowledged since the last call, or -1.
    virtual int takeAcknowledged() = 0;
    // Says goodbye (no will) and closes.
    virtual void disconnect() = 0;
};

} // namespace kolven::cli
