/*
 * Declares a broker connection as a library handle plus the state that its callbacks leave for the
 * other methods to read.
 */
#pragma once

#include "MqttClient.h"

#include <deque>

struct mosquitto;

namespace kolven::cli {

// MqttClient on libmosquitto, driven from the caller's thread (no thread of its own).
class MosquittoClient : public MqttClient {
public:
    MosquittoClient();
    ~MosquittoClient() override;
    // The object owns the handle, and the library keeps its address for the callbacks, so it must
    // not be copied.
    MosquittoClient(const MosquittoClient&) = delete;
    MosquittoClient& operator=(const MosquittoClient&) = delete;

    MqttConnect connect(const MqttSettings& settings, std::chrono::milliseconds wait, std::string& why) override;
    bool connected() const override { return m_connected; }
    int publish(const std::string& topic, const std::string& payload, int qos, bool retain) override;
    void serve(std::chrono::milliseconds wait) override;
    int takeAcknowledged() override;
    void disconnect() override;

private:
    // Static because the C library takes plain function pointers; `self` leads back to the object.
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onPublish(mosquitto*, void* self, int mid);
    void drop();

    mosquitto* m_handle = nullptr;
    bool m_connected = false;
    int m_connackCode = -1;
    std::deque<int> m_acknowledged;
};

} // namespace kolven::cli
