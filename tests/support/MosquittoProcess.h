#pragma once

#include "TempFolder.h"
#include "base/UniqueFd.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kolven::test {

// The Debian MQTT broker started by a test on 127.0.0.1 and a free port, with a
// configuration file of its own in a temporary folder (persistent sessions there,
// so that a broker stopped and started again keeps what it queued for a subscriber).
// `passwords`: user and password pairs; with them only those users may log in.
class MosquittoProcess {
public:
    explicit MosquittoProcess(std::vector<std::pair<std::string, std::string>> passwords = {});
    struct Tls {};
    // A broker that speaks TLS only, its certificate for 127.0.0.1 signed by a
    // test authority made with openssl (caFile()); otherCaFile() is another
    // authority, which did not sign it.
    explicit MosquittoProcess(Tls);
    ~MosquittoProcess();
    MosquittoProcess(const MosquittoProcess&) = delete;
    MosquittoProcess& operator=(const MosquittoProcess&) = delete;

    // Sets a user's password (the user added when new); the broker reads it when next started.
    void setPassword(const std::string& user, const std::string& password);
    // Starts it (again, on the same port); true once it takes connections (10 s at most).
    bool start();
    // SIGTERM, then waits up to 5 s (killed after that).
    void stop();
    bool running() const { return m_pid > 0; }
    int port() const { return m_port; }
    std::string url() const { return (m_tls ? "mqtts://127.0.0.1:" : "mqtt://127.0.0.1:") + std::to_string(m_port); }
    std::string caFile() const { return m_folder.file("ca.crt"); }
    std::string otherCaFile() const { return m_folder.file("other-ca.crt"); }
    // Its log so far.
    std::string log() const;
    // Whether its log comes to hold `text` within `seconds`.
    bool logs(const std::string& text, int seconds) const;

private:
    TempFolder m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
    bool m_tls = false;
};

// mosquitto_sub on the broker's topics `filter` with QoS 1 and a persistent session,
// writing "TOPIC PAYLOAD" lines, read here one at a time.
class MqttSubscriber {
public:
    MqttSubscriber(int port, const std::string& filter, const std::string& clientId, const std::string& user = {},
                   const std::string& password = {});
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    bool started() const { return m_pid > 0; }
    // The next message as "TOPIC PAYLOAD", waiting at most `seconds`.
    std::optional<std::string> next(int seconds);

private:
    TempFolder m_folder;
    pid_t m_pid = -1;
    UniqueFd m_out;
    std::string m_pending;
};

} // namespace kolven::test
