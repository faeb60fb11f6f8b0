/*
 * Runs one broker connection through libmosquitto on the caller's thread. The library calls back
 * from inside the calls made here, and the callbacks only record the broker's answer, a loss or an
 * acknowledged id in members that the other methods read. After connect() succeeds, publish()
 * hands messages over, serve() must run regularly to move the traffic, and takeAcknowledged()
 * empties the queue of ids. A failed connect() leaves no handle behind.
 */
#include "MosquittoClient.h"

#include <mosquitto.h>

namespace kolven::cli {

namespace {

// The library sends its keep-alive pings from mosquitto_loop(), so serve() must run well within
// this time or the broker may drop the connection.
constexpr int kKeepAliveSeconds = 10;

struct LibraryUse {
    LibraryUse() { mosquitto_lib_init(); }
    ~LibraryUse() { mosquitto_lib_cleanup(); }
};

void useLibrary()
{
    // Set up by the first client and cleaned up at program exit, so that destroying one client
    // does not take the library away from another.
    static LibraryUse use;
}

} // namespace

MosquittoClient::MosquittoClient()
{
    useLibrary();
}

MosquittoClient::~MosquittoClient()
{
    drop();
}

void MosquittoClient::drop()
{
    // Destroying the handle sends no goodbye, so the broker treats a live connection as lost and
    // publishes the will. Ids already queued stay available until the next connect().
    if (m_handle)
        mosquitto_destroy(m_handle);
    m_handle = nullptr;
    m_connected = false;
}

void MosquittoClient::onConnect(mosquitto*, void* self, int rc)
{
    auto* client = static_cast<MosquittoClient*>(self);
    // Replacing the -1 ends the wait in connect().
    client->m_connackCode = rc;
    client->m_connected = rc == 0;
}

void MosquittoClient::onDisconnect(mosquitto*, void* self, int)
{
    static_cast<MosquittoClient*>(self)->m_connected = false;
}

void MosquittoClient::onPublish(mosquitto*, void* self, int mid)
{
    static_cast<MosquittoClient*>(self)->m_acknowledged.push_back(mid);
}

MqttConnect MosquittoClient::connect(const MqttSettings& s, std::chrono::milliseconds wait, std::string& why)
{
    drop();
    // A new handle numbers its messages afresh, so an old id must not pass for an acknowledgement
    // on this connection.
    m_acknowledged.clear();
    m_connackCode = -1;
    // With a null id the library makes one up, which it allows only together with the clean
    // session asked for here.
    m_handle = mosquitto_new(s.clientId.empty() ? nullptr : s.clientId.c_str(), true, this);
    if (!m_handle) {
        why = "cannot make an MQTT client";
        return MqttConnect::Unreachable;
    }
    mosquitto_int_option(m_handle, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m_handle, onConnect);
    mosquitto_disconnect_callback_set(m_handle, onDisconnect);
    mosquitto_publish_callback_set(m_handle, onPublish);
    if (!s.username.empty())
        mosquitto_username_pw_set(m_handle, s.username.c_str(), s.password.empty() ? nullptr : s.password.c_str());
    // The will travels in the connect request, so it has to be set before connecting.
    if (!s.willTopic.empty())
        mosquitto_will_set(m_handle, s.willTopic.c_str(), static_cast<int>(s.willPayload.size()), s.willPayload.data(),
                           1, s.willRetained);
    if (s.tls) {
        const int rc = mosquitto_tls_set(m_handle, s.caFile.empty() ? nullptr : s.caFile.c_str(), nullptr,
                                         s.certFile.empty() ? nullptr : s.certFile.c_str(),
                                         s.keyFile.empty() ? nullptr : s.keyFile.c_str(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            why = std::string("the TLS files cannot be used: ") + mosquitto_strerror(rc);
            drop();
            return MqttConnect::Refused;
        }
    }
    // Without waiting on the network here: the loop below waits at most `wait`, so that a
    // broker whose host does not answer holds the sampling up no longer than that.
    const int rc = mosquitto_connect_async(m_handle, s.host.c_str(), s.port, kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        why = rc == MOSQ_ERR_ERRNO ? "cannot reach the broker" : mosquitto_strerror(rc);
        const bool tlsRefused = rc == MOSQ_ERR_TLS;
        drop();
        return tlsRefused ? MqttConnect::Refused : MqttConnect::Unreachable;
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    while (m_connackCode < 0 && std::chrono::steady_clock::now() < until) {
        const int loop = mosquitto_loop(m_handle, 100, 1);
        if (loop == MOSQ_ERR_TLS) {
            why = "the broker's certificate is refused";
            drop();
            return MqttConnect::Refused;
        }
        // A refusal by the broker can also make the loop fail. If its code has already arrived,
        // control goes on to the lines below, which name the reason.
        if (loop != MOSQ_ERR_SUCCESS && m_connackCode < 0) {
            why = "cannot reach the broker";
            drop();
            return MqttConnect::Unreachable;
        }
    }
    if (m_connackCode == 0)
        return MqttConnect::Connected;
    if (m_connackCode < 0) {
        why = "the broker does not answer";
        drop();
        return MqttConnect::Unreachable;
    }
    why = std::string("the broker refused the connection: ") + mosquitto_connack_string(m_connackCode);
    // In MQTT 3.1.1 these codes reject the client id (2), the login (4) or the authorization (5),
    // which a retry would not cure. Another code, such as 3 for an unavailable server, counts as
    // Unreachable.
    const bool refused = m_connackCode == 4 || m_connackCode == 5 || m_connackCode == 2;
    drop();
    return refused ? MqttConnect::Refused : MqttConnect::Unreachable;
}

int MosquittoClient::publish(const std::string& topic, const std::string& payload, int qos, bool retain)
{
    if (!m_handle || !m_connected)
        return -1;
    int mid = 0;
    const int rc =
        mosquitto_publish(m_handle, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(), qos, retain);
    if (rc != MOSQ_ERR_SUCCESS) {
        // A failed hand-over counts as a lost connection; the handle stays until the next
        // connect() or disconnect().
        m_connected = false;
        return -1;
    }
    return mid;
}

void MosquittoClient::serve(std::chrono::milliseconds wait)
{
    // Without a handle this returns at once, so a caller cannot count on it to pass the time.
    if (!m_handle)
        return;
    const int rc = mosquitto_loop(m_handle, static_cast<int>(wait.count()), 1);
    if (rc != MOSQ_ERR_SUCCESS)
        m_connected = false;
}

int MosquittoClient::takeAcknowledged()
{
    if (m_acknowledged.empty())
        return -1;
    const int mid = m_acknowledged.front();
    m_acknowledged.pop_front();
    return mid;
}

void MosquittoClient::disconnect()
{
    if (m_handle && m_connected) {
        mosquitto_disconnect(m_handle);
        // One more round lets the goodbye go out before drop() destroys the handle.
        mosquitto_loop(m_handle, 100, 1);
    }
    drop();
}

} // namespace kolven::cli
