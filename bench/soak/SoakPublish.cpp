/*
 * Runs a publisher, a broker and a subscriber as separate processes and works out from their files
 * what became of each sample. start() brings them up in order, the broker may then be stopped and
 * started while samples flow, and finish() ends the two clients before it counts. The processes
 * share a temporary folder: the subscriber's output there is the record of what arrived, and the
 * broker's log shows on which side a repeated message arose.
 */
#include "SoakPublish.h"

#include "ProcessStats.h"
#include "base/UniqueFd.h"
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kolven::bench {

namespace {

namespace child = test::child;

// Both names are also searched for in the subscriber's output or the broker's log, so the commands
// and the searches must keep using the same constants.
constexpr const char* kLine = "soak";
constexpr const char* kSubscriberId = "soak-subscriber";

std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> fileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream text(fileText(path));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

pid_t spawnInto(const std::string& program, const std::vector<std::string>& arguments, const std::string& outFile,
                const std::string& errFile)
{
    // O_TRUNC drops the output of an earlier run. This process's own descriptor closes when the
    // function returns.
    const UniqueFd out(::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!out)
        return -1;
    int error = 0;
    return child::spawn(program, arguments, out.get(), -1, errFile, error);
}

// The "time" member of a sample's payload.
std::string sampleTime(const std::string& payload)
{
    // Matches the member only when written without spaces. In {"time":"T1"} the key is found at 1
    // and is 8 long, the closing quote is at 11, so 11 - 1 - 8 = 2 characters are taken.
    const std::string key = "\"time\":\"";
    const auto at = payload.find(key);
    if (at == std::string::npos)
        return {};
    const auto end = payload.find('"', at + key.size());
    return end == std::string::npos ? std::string() : payload.substr(at + key.size(), end - at - key.size());
}

} // namespace

SoakPublish::SoakPublish(const std::string& kolvenctl, long long samples, unsigned seed)
    : m_kolvenctl(kolvenctl), m_samples(samples),
      m_board({"--baud", "9600", "--events", "--seed", std::to_string(seed + 1)})
{
}

SoakPublish::~SoakPublish()
{
    // The clients go before the members are destroyed, as they use the broker, the board and the
    // folder. finish() sets both ids to -1, so a process it has ended is not killed again by a
    // number that may since belong to another.
    for (pid_t pid : {m_publisher, m_subscriber}) {
        if (pid > 0)
            child::kill(pid);
    }
}

bool SoakPublish::start(std::string& why)
{
    // On a false return, clients already started keep running until finish() or the destructor
    // ends them.
    if (!m_board.started()) {
        why = "the publisher's kolven-board did not start: " + m_board.errors();
        return false;
    }
    if (!m_broker.start()) {
        why = "mosquitto did not start: " + m_broker.log();
        return false;
    }
    const std::string filter = std::string("kolven/") + kLine + "/#";
    // With -c and a fixed id the broker keeps the session and queues QoS 1 messages while the
    // subscriber is disconnected. -v puts the topic and a space before each payload, the prefix by
    // which lines are counted later.
    m_subscriber = spawnInto("/usr/bin/mosquitto_sub",
                             {"-h", "127.0.0.1", "-p", std::to_string(m_broker.port()), "-t", filter, "-q", "1", "-c",
                              "-i", kSubscriberId, "-v"},
                             m_folder.file("received.txt"), m_folder.file("subscriber-stderr.txt"));
    // A process id does not prove a subscription, so the broker's log is awaited too; samples
    // published earlier could be missed.
    if (m_subscriber <= 0 || !m_broker.logs(std::string("Received SUBSCRIBE from ") + kSubscriberId, 10)) {
        why = "mosquitto_sub did not subscribe: " + fileText(m_folder.file("subscriber-stderr.txt"));
        return false;
    }
    // kolvenctl's own journal and program folder, apart from the window's.
    std::filesystem::create_directories(m_folder.file("program"));
    // env sets the variables for this child alone and then replaces itself with kolvenctl, so
    // m_publisher is the id of the process whose memory and CPU are measured.
    m_publisher = spawnInto("/usr/bin/env",
                            {"XDG_DATA_HOME=" + m_folder.file("data"), "XDG_CONFIG_HOME=" + m_folder.file("config"),
                             m_kolvenctl, "--folder", m_folder.file("program"), "--device", m_board.device(), "publish",
                             "--broker", m_broker.url(), "--line", kLine, "--spool", m_folder.file("spool"), "--count",
                             std::to_string(m_samples)},
                            m_folder.file("publisher-stdout.txt"), m_folder.file("publisher-stderr.txt"));
    if (m_publisher <= 0) {
        why = "kolvenctl publish did not start";
        return false;
    }
    return true;
}

void SoakPublish::stopBroker()
{
    m_broker.stop();
    ++m_brokerStops;
}

bool SoakPublish::startBroker()
{
    return m_broker.start();
}

long SoakPublish::publisherKiB() const
{
    return m_publisher > 0 ? residentKiB(m_publisher) : -1;
}

double SoakPublish::publisherCpuSeconds() const
{
    return m_publisher > 0 ? cpuSeconds(m_publisher) : -1;
}

std::size_t SoakPublish::samplesReceived() const
{
    // Line by line, as it is counted every minute in the process whose memory is measured.
    std::size_t n = 0;
    // The space ends the topic, so a longer topic that begins the same way is not counted.
    const std::string topic = std::string("kolven/") + kLine + "/sample ";
    std::ifstream file(m_folder.file("received.txt"));
    for (std::string line; std::getline(file, line);)
        n += line.rfind(topic, 0) == 0;
    return n;
}

SoakPublish::Result SoakPublish::finish(int seconds)
{
    Result r;
    r.taken = m_samples;
    if (m_publisher > 0) {
        auto status = child::waitFor(m_publisher, child::Clock::now() + std::chrono::seconds(seconds));
        // After the time limit come SIGTERM, 15 more seconds and then a kill. exitStatus is set
        // only for a normal exit within the first wait.
        if (!status) {
            ::kill(m_publisher, SIGTERM);
            status = child::waitFor(m_publisher, child::Clock::now() + std::chrono::seconds(15));
            if (!status)
                child::kill(m_publisher);
        } else if (WIFEXITED(*status)) {
            r.exitStatus = WEXITSTATUS(*status);
        }
        m_publisher = -1;
    }
    if (!m_broker.running())
        m_broker.start();
    // What the broker has queued for the subscriber reaches it.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Stopped before received.txt is read, so that the counts come from a finished file.
    if (m_subscriber > 0) {
        child::kill(m_subscriber);
        m_subscriber = -1;
    }
    r.publisherErrors = fileText(m_folder.file("publisher-stderr.txt"));

    const std::string sampleTopic = std::string("kolven/") + kLine + "/sample ";
    const std::string statusTopic = std::string("kolven/") + kLine + "/status ";
    std::map<std::string, std::string> seen; // time -> payload
    std::string newest;
    for (const std::string& line : fileLines(m_folder.file("received.txt"))) {
        if (line.rfind(statusTopic, 0) == 0) {
            ++r.statuses;
            continue;
        }
        if (line.rfind(sampleTopic, 0) != 0)
            continue;
        ++r.received;
        const std::string payload = line.substr(sampleTopic.size());
        const std::string time = sampleTime(payload);
        // Comes before the test for repeats, so repeated samples count here too.
        if (payload.find("\"quality\":\"good\"") == std::string::npos)
            ++r.notGood;
        // A sample counts as exactly one of distinct, duplicate or differing. Repeats are compared
        // with the first payload of that time and skip the order check, so an old sample sent
        // again is not out of order.
        if (auto it = seen.find(time); it != seen.end()) {
            ++(it->second == payload ? r.duplicates : r.differing);
            if (r.duplicateTimes.size() < 10)
                r.duplicateTimes.push_back(time);
            continue;
        }
        // Times compare as text, which needs one fixed format. For T1, T3, T2, T4 only T2 counts,
        // because newest stays at T3.
        if (!newest.empty() && time < newest)
            ++r.outOfOrder;
        newest = std::max(newest, time);
        seen.emplace(time, payload);
    }
    r.distinct = seen.size();

    // Where a second copy arose: kolvenctl sending a sample again (after a lost
    // acknowledgement) or the broker sending one again to the subscriber (DUP).
    const std::string topicQuoted = std::string("'kolven/") + kLine + "/sample'";
    std::istringstream log(m_broker.log());
    for (std::string line; std::getline(log, line);) {
        // The closing quote in topicQuoted keeps out other topics, such as status.
        if (line.find(topicQuoted) == std::string::npos)
            continue;
        if (line.find("Received PUBLISH from kolven-") != std::string::npos)
            ++r.sentByPublisher;
        if (line.find(std::string("Sending PUBLISH to ") + kSubscriberId) != std::string::npos) {
            ++r.sentToSubscriber;
            // d1 is the DUP flag in mosquitto's log, so these are a part of sentToSubscriber.
            if (line.find("(d1,") != std::string::npos)
                ++r.resentToSubscriber;
        }
    }
    return r;
}

} // namespace kolven::bench
