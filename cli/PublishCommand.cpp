/*
 * Samples the board's tags at an interval and publishes each sample as JSON to an MQTT broker.
 * publishSetup checks the options and gathers them into a PublishSetup; runPublishWith then drives
 * a Publisher round by round: connect if needed, take a sample, send, and work the connection
 * until the next sample is due. Samples pass through a queue, so reading the board goes on while
 * the broker is away. The spool has to be loaded before the first round, and finish() has to run
 * last, as it saves what is still queued and announces the end.
 */
#include "PublishCommand.h"

#include "CliSession.h"
#include "ExitStatus.h"
#include "OutputFormat.h"
#include "PublishQueue.h"
#include "StopSignals.h"

#include "KolvenVersion.h"
#include "link/Clock.h"
#include "shell/core/AppState.h"
#include "shell/core/SystemInfo.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace kolven::cli {

namespace {

// The longest single sleep in waitUntil, so that stop signals and the broker are looked at in
// between.
constexpr Duration kWaitStep = std::chrono::milliseconds(100);
constexpr std::chrono::milliseconds kServeStep{20};
constexpr std::chrono::milliseconds kConnectWait{5000};
constexpr Duration kFirstRetry = std::chrono::seconds(1);
constexpr Duration kLastRetry = std::chrono::seconds(30);
constexpr Duration kSyncEvery = std::chrono::seconds(10);
constexpr Duration kStopDrain = std::chrono::seconds(2);
// Passed to the queue as the limit when it is asked for the next message to send.
constexpr std::size_t kWindow = 32;

bool linkUp(CliSession& session)
{
    return session.link().OnlineMode && !session.link().CommError;
}

// The name becomes one level of the MQTT topic, so '/', which separates levels, and the wildcards
// '+' and '#' must stay out. An empty name fails too.
bool soundLineName(const std::string& line)
{
    if (line.empty() || line.size() > 64)
        return false;
    return std::all_of(line.begin(), line.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
}

// Read in binary so that the bytes arrive unchanged. An empty file gives an empty text; only one
// that cannot be opened gives nothing.
std::optional<std::string> fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string messages(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " message" : " messages");
}

std::string boardIdent(CliSession& session)
{
    BoardIdentReader reader(session.link());
    while (reader.step()) {
    }
    return reader.text();
}

// `values` runs parallel to the setup's tags, one entry for each. With tags A and B where only A
// was read as 12, unscaled, the values are {"A":12,"B":null} and the quality is "partial". A link
// fault gives "comm-fault" whatever was read before it.
std::string samplePayload(const PublishSetup& setup, const std::string& time,
                          const std::vector<std::optional<std::string>>& values, bool faulted)
{
    std::string text = "{\"time\":" + jsonString(time) + ",\"values\":{";
    std::size_t read = 0;
    for (std::size_t i = 0; i < setup.tags.size(); ++i) {
        if (i > 0)
            text += ',';
        text += jsonString(setup.tags[i].name) + ":";
        // The scaled value goes in without quotes, so it has to be valid JSON as it stands.
        text += values[i] ? scaledValue(setup.tags[i], *values[i]) : "null";
        read += values[i] ? 1 : 0;
    }
    const char* quality = faulted ? "comm-fault" : read == values.size() ? "good" : "partial";
    return text + "},\"quality\":\"" + quality + "\"}";
}

std::string statusPayload(const PublishSetup& setup, const std::string& state, const std::string& ident)
{
    // The time is that of this call. In the will that is when the connection was set up, not when
    // it was lost.
    return "{\"state\":" + jsonString(state) + ",\"time\":" + jsonString(isoLocalTime(setup.wallClock())) +
           ",\"line\":" + jsonString(setup.line) + ",\"ident\":" + jsonString(ident) +
           ",\"version\":" + jsonString(KOLVEN_VERSION_TEXT) + "}";
}

// One publishing run: the board, the broker and the queue between them.
class Publisher {
public:
    Publisher(CliSession& session, const PublishSetup& setup, MqttClient& broker, Clock& clock)
        : m_session(session), m_setup(setup), m_broker(broker), m_clock(clock),
          m_queue(setup.spoolFolder, setup.spoolMaxBytes)
    {
    }

    bool loadSpool(std::string& error) { return m_queue.load(error); }

    // Connects when it is due; false when the broker refused the login for good.
    bool keepConnected()
    {
        if (m_broker.connected() || m_clock.now() < m_nextAttempt)
            return true;
        MqttSettings settings = m_setup.broker;
        // The will is what the broker publishes by itself if this connection ends without a
        // disconnect. It is fixed at connect time, so it carries the ident known by then, which is
        // empty before the board has been read.
        settings.willTopic = publishTopic(m_setup.line, "status");
        settings.willPayload = statusPayload(m_setup, "offline", m_ident);
        settings.willRetained = m_setup.retainStatus;
        std::string why;
        const MqttConnect result = m_broker.connect(settings, kConnectWait, why);
        if (result == MqttConnect::Refused) {
            // Ends the whole run: runPublishWith leaves its loop on false and returns
            // kBrokerRefused.
            m_session.err() << "kolvenctl: " << brokerName() << ": " << why << std::endl;
            return false;
        }
        if (result == MqttConnect::Unreachable) {
            m_nextAttempt = m_clock.now() + m_retry;
            m_retry = std::min(m_retry * 2, kLastRetry);
            if (!m_brokerAway) {
                m_brokerAway = true;
                m_session.err() << "kolvenctl: " << brokerName() << ": " << why << "; samples are kept until it answers"
                                << std::endl;
            }
            return true;
        }
        m_retry = kFirstRetry;
        // Set only after an absence was reported, so an ordinary first connection is silent.
        if (m_brokerAway) {
            m_brokerAway = false;
            m_session.err() << "kolvenctl: " << brokerName() << " answers again; sending " << messages(m_queue.size())
                            << std::endl;
        }
        m_queue.forgetUnderWay();
        // An empty text differs from both board states, so the next send() publishes the status
        // again and replaces an "offline" left by the will.
        m_statusSent.clear();
        return true;
    }

    // Takes one sample and queues it, even when the board does not answer: the values are then
    // null and the quality says why.
    void takeSample()
    {
        // A link that is down is closed and reopened once per sample, which is how the run
        // recovers when the board returns.
        if (!linkUp(m_session)) {
            m_session.close();
            m_session.link().OpenRSComm(*gCommObj);
        }
        // Read once and then kept for the run; an ident that came back empty is asked for again at
        // the next sample.
        if (linkUp(m_session) && m_ident.empty())
            m_ident = boardIdent(m_session);
        // One time, taken before the first read, stands for all values of the sample.
        const std::string time = isoLocalTime(m_setup.wallClock());
        std::vector<std::optional<std::string>> values;
        for (const auto& tag : m_setup.tags) {
            std::optional<std::string> value;
            // Tested again for each tag: if the link fails at the third of five, that one and the
            // last two stay null without further reads.
            if (linkUp(m_session)) {
                std::string read = m_session.link().RSRead(tag.address);
                if (!m_session.noteAccess("read " + tag.address, AccessKind::Read, false))
                    value = std::move(read);
            }
            values.push_back(std::move(value));
        }
        // Judged after the reads, so a fault halfway marks the whole sample, while the values read
        // before it are kept.
        const bool faulted = !linkUp(m_session);
        m_lastComplete = std::all_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
        m_state = faulted ? "comm-fault" : "online";
        tellBoardState(faulted);
        m_queue.push("sample", samplePayload(m_setup, time, values, faulted), !m_broker.connected(), time);
        m_queue.sync(false);
        // Besides the ordinary sync after each sample, a forced one runs at the first sample and
        // then at most once every kSyncEvery.
        if (m_clock.now() >= m_nextSync) {
            m_queue.sync(true);
            m_nextSync = m_clock.now() + kSyncEvery;
        }
        reportSpoolError();
    }

    // Hands over what the window allows and takes the acknowledgements.
    void send()
    {
        // The status goes ahead of the samples, and only when it changed. It is noted as sent only
        // if the client took it, so a failed attempt is repeated by the next send().
        if (m_broker.connected() && m_statusSent != m_state) {
            if (m_broker.publish(publishTopic(m_setup.line, "status"), statusPayload(m_setup, m_state, m_ident), 1,
                                 m_setup.retainStatus) >= 0)
                m_statusSent = m_state;
        }
        while (m_broker.connected()) {
            QueuedMessage* next = m_queue.nextToSend(kWindow);
            if (!next)
                break;
            // Samples are never retained and use the chosen QoS, while the status uses QoS 1 and
            // may be retained.
            const int id =
                m_broker.publish(publishTopic(m_setup.line, next->subtopic), next->payload, m_setup.qos, false);
            if (id < 0)
                break;
            // Ties the message to its acknowledgement, which names only this id.
            next->messageId = id;
        }
        bool acknowledged = false;
        // A negative id means that no acknowledgement is left to take.
        for (int id = m_broker.takeAcknowledged(); id >= 0; id = m_broker.takeAcknowledged()) {
            m_queue.acknowledge(id);
            acknowledged = true;
        }
        if (acknowledged) {
            m_queue.sync(false);
            reportSpoolError();
        }
        if (!m_broker.connected())
            brokerLost();
    }

    // True when a message could go out at once; the waiting loops then skip their sleep.
    bool hasWaiting() { return m_broker.connected() && m_queue.nextToSend(kWindow) != nullptr; }

    // Works the broker's connection until `until`, sending as it goes.
    void waitUntil(TimePoint until)
    {
        while (!stopSignal() && m_clock.now() < until) {
            send();
            if (m_broker.connected())
                m_broker.serve(kServeStep);
            // The second send() takes the acknowledgements that serve() brought in and uses the
            // room they make in the window.
            send();
            if (!hasWaiting())
                m_clock.sleepUntil(std::min(until, m_clock.now() + kWaitStep));
        }
    }

    // The run ends: what the broker has not taken goes to the spool, the status says offline.
    void finish()
    {
        // Does not look at the stop signal, which may be the very reason for ending. The drain
        // stops when the queue is empty, the broker is gone or kStopDrain is over.
        const TimePoint until = m_clock.now() + kStopDrain;
        while (m_broker.connected() && m_queue.size() > 0 && m_clock.now() < until) {
            send();
            m_broker.serve(kServeStep);
            send();
            if (!hasWaiting())
                m_clock.sleepUntil(std::min(until, m_clock.now() + kServeStep));
        }
        if (m_broker.connected()) {
            // After a proper disconnect the broker discards the will, so "offline" has to be
            // published here; serve() gives it a turn to go out first.
            m_broker.publish(publishTopic(m_setup.line, "status"), statusPayload(m_setup, "offline", m_ident), 1,
                             m_setup.retainStatus);
            m_broker.serve(kServeStep);
            m_broker.disconnect();
        }
        // Spooling and the forced sync come before the counts below, so that unsaved() reflects
        // the final state of the spool.
        m_queue.spoolAll();
        m_queue.sync(true);
        reportSpoolError();
        if (m_setup.spoolFolder.empty()) {
            if (m_queue.size() > 0)
                m_session.err() << "kolvenctl: the broker did not take " << messages(m_queue.size())
                                << "; without --spool they are lost" << std::endl;
            return;
        }
        const std::size_t unsaved = m_queue.unsaved();
        // With 5 messages left, 2 of them unsaved, 3 are reported as staying in the spool and 2 as
        // not kept.
        if (m_queue.size() > unsaved)
            m_session.err() << "kolvenctl: " << messages(m_queue.size() - unsaved)
                            << " stay in the spool for the next run" << std::endl;
        if (unsaved > 0)
            m_session.err() << "kolvenctl: " << messages(unsaved)
                            << " the broker did not take cannot be kept: the spool cannot be written" << std::endl;
    }

    bool lastComplete() const { return m_lastComplete; }

private:
    std::string brokerName() const
    {
        return std::string(m_setup.broker.tls ? "mqtts://" : "mqtt://") + m_setup.broker.host + ":" +
               std::to_string(m_setup.broker.port);
    }

    void brokerLost()
    {
        m_queue.forgetUnderWay();
        m_queue.spoolAll();
        m_queue.sync(true);
        // The flag is shared with keepConnected, so one absence is reported once, whichever of the
        // two notices it.
        if (!m_brokerAway) {
            m_brokerAway = true;
            m_session.err() << "kolvenctl: " << brokerName() << " went away; samples are kept until it answers"
                            << std::endl;
        }
        m_nextAttempt = m_clock.now();
    }

    // Speaks only when the state changes. The prompter is quiet while the board is away, so that a
    // failure repeated at every sample does not repeat its messages; runPublishWith lifts this at
    // the end as well.
    void tellBoardState(bool faulted)
    {
        if (faulted && !m_boardAway) {
            m_boardAway = true;
            m_session.err() << "kolvenctl: the board does not answer; trying again at every sample" << std::endl;
            m_session.prompter().setQuiet(true);
        } else if (!faulted && m_boardAway) {
            m_boardAway = false;
            m_session.prompter().setQuiet(false);
            m_session.err() << "kolvenctl: the board answers again" << std::endl;
        }
    }

    void reportSpoolError()
    {
        const std::string error = m_queue.takeError();
        if (!error.empty())
            m_session.err() << "kolvenctl: spool: " << error
                            << "; until it can be written, what the broker has not taken is kept in memory only"
                            << std::endl;
    }

    CliSession& m_session;
    // Held by reference, like the session, broker and clock: all four have to outlive the
    // publisher.
    const PublishSetup& m_setup;
    MqttClient& m_broker;
    Clock& m_clock;
    PublishQueue m_queue;
    std::string m_ident;
    std::string m_state = "online";
    std::string m_statusSent;
    TimePoint m_nextAttempt{};
    Duration m_retry = kFirstRetry;
    TimePoint m_nextSync{};
    bool m_brokerAway = false;
    bool m_boardAway = false;
    bool m_lastComplete = false;
};

} // namespace

bool parseBrokerAddress(const std::string& url, MqttSettings& settings, std::string& error)
{
    // Set in advance so that each early return carries it; cleared on success.
    error = "--broker takes mqtt://HOST[:PORT] or mqtts://HOST[:PORT]";
    std::string rest;
    if (url.rfind("mqtt://", 0) == 0) {
        settings.tls = false;
        rest = url.substr(7);
    } else if (url.rfind("mqtts://", 0) == 0) {
        settings.tls = true;
        rest = url.substr(8);
    } else {
        return false;
    }
    // One closing slash is allowed. A longer path fails later, as neither host nor port may
    // contain '/'.
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    std::string host = rest;
    std::string port;
    if (!rest.empty() && rest[0] == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos)
            return false;
        host = rest.substr(1, close - 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':')
                return false;
            port = rest.substr(close + 2);
        }
    } else if (const auto colon = rest.find(':'); colon != std::string::npos) {
        // Splits at the first colon, so an IPv6 address without brackets does not pass: "::1"
        // leaves an empty host and "fe80::1" the port ":1".
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    if (host.empty() || host.size() > 253)
        return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == ':'))
            return false;
    settings.host = host;
    settings.port = settings.tls ? 8883 : 1883;
    // Refuses "host:" with no port after the colon. Bracketed addresses are left out, as their own
    // colons would trip the test.
    if (rest.find(':') != std::string::npos && port.empty() && rest[0] != '[')
        return false;
    if (!port.empty()) {
        int n = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
        if (ec != std::errc() || end != port.data() + port.size() || n < 1 || n > 65535)
            return false;
        settings.port = n;
    }
    error.clear();
    return true;
}

// Line "press1" and subtopic "status" give kolven/press1/status.
std::string publishTopic(const std::string& line, const std::string& subtopic)
{
    return "kolven/" + line + "/" + subtopic;
}

std::optional<PublishSetup> publishSetup(const CliOptions& o, std::string& error)
{
    PublishSetup setup;
    if (!parseBrokerAddress(o.broker, setup.broker, error))
        return std::nullopt;
    if (!soundLineName(o.line)) {
        error = "--line takes a name of letters, digits, '_', '-' and '.' (at most 64)";
        return std::nullopt;
    }
    setup.line = o.line;
    // A tags file replaces these defaults entirely; the two are not merged.
    setup.tags = defaultPublishTags();
    if (!o.tagsFile.empty()) {
        const auto text = fileText(o.tagsFile);
        if (!text) {
            error = o.tagsFile + ": cannot be read";
            return std::nullopt;
        }
        auto tags = parsePublishTags(*text, error);
        if (!tags) {
            error = o.tagsFile + ": " + error;
            return std::nullopt;
        }
        setup.tags = std::move(*tags);
    }
    setup.qos = o.qos;
    setup.retainStatus = o.retainStatus;
    // A broker drops the older connection when a second one uses the same client id, so two runs
    // for one line need different ids.
    setup.broker.clientId = o.clientId.empty() ? "kolven-" + o.line : o.clientId;
    setup.broker.username = o.username;
    if (!o.passwordFile.empty()) {
        auto password = fileText(o.passwordFile);
        if (!password) {
            error = o.passwordFile + ": cannot be read";
            return std::nullopt;
        }
        // Strips only the line ends at the end of the file; spaces remain part of the password.
        while (!password->empty() && (password->back() == '\n' || password->back() == '\r'))
            password->pop_back();
        setup.broker.password = std::move(*password);
    }
    // Opened here only to test them, so that an unreadable file is reported by name before the run
    // starts.
    for (const std::string* file : {&o.caFile, &o.certFile, &o.keyFile})
        if (!file->empty() && !std::ifstream(*file)) {
            error = *file + ": cannot be read";
            return std::nullopt;
        }
    setup.broker.caFile = o.caFile;
    setup.broker.certFile = o.certFile;
    setup.broker.keyFile = o.keyFile;
    if (!setup.broker.tls && !o.caFile.empty()) {
        error = "--cafile, --cert and --key belong to an mqtts:// broker";
        return std::nullopt;
    }
    setup.spoolFolder = o.spoolFolder;
    // Converted before multiplying, so the product is formed as std::size_t: 5 megabytes become
    // 5242880 bytes.
    setup.spoolMaxBytes = static_cast<std::size_t>(o.spoolMaxMegabytes) * 1024 * 1024;
    return setup;
}

int runPublishWith(CliSession& session, const CliOptions& options, const PublishSetup& setup, MqttClient& broker,
                   Clock& clock)
{
    Publisher publisher(session, setup, broker, clock);
    std::string error;
    if (!publisher.loadSpool(error)) {
        session.err() << "kolvenctl: " << error << std::endl;
        return kUsageError;
    }
    // The result is not needed: without a board the run still starts, and takeSample tries the
    // link again.
    session.open();
    int status = kDone;
    for (long long n = 0; !options.count || n < *options.count; ++n) {
        // The interval counts from start to start: with 5 s and a round that took 2 s, the wait is
        // 3 s. A round longer than the interval is followed by the next at once.
        const TimePoint started = clock.now();
        if (!publisher.keepConnected()) {
            status = kBrokerRefused;
            break;
        }
        publisher.takeSample();
        publisher.send();
        // After the last sample there is nothing to wait for; finish() does the remaining sending.
        if (stopSignal() || (options.count && n + 1 >= *options.count))
            break;
        publisher.waitUntil(started + options.interval);
        if (stopSignal())
            break;
    }
    // Runs after a refused login too, so that queued samples still reach the spool.
    publisher.finish();
    session.prompter().setQuiet(false);
    session.close();
    if (status != kDone)
        return status;
    // Only the last sample decides: earlier gaps do not matter if it was complete.
    return publisher.lastComplete() ? kDone : kCommFault;
}

} // namespace kolven::cli
