#include "CliTestSupport.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/MosquittoProcess.h"

#include <csignal>
#include <map>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <thread>

namespace kolven::test {
namespace {

const std::regex kSampleTime(R"re("time":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")re");

std::string timeOf(const std::string& message)
{
    std::smatch m;
    return std::regex_search(message, m, kSampleTime) ? m[1].str() : std::string();
}

// kolvenctl publish against kolven-board over a pty and a mosquitto of the test's own,
// in real time, checked by a subscriber.
class PublishOverPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(board.started()) << board.errors();
        ASSERT_EQ(board.control("set W98 4660"), "ok");
        ASSERT_EQ(board.control("set B1011 7"), "ok");
        writeFile(folder.file("tags.txt"), "alarm_word W98\nspeed_code B1011 - 0.5\n");
    }
    void TearDown() override
    {
        if (m_pid > 0)
            child::kill(m_pid);
    }

    bool startBroker(MosquittoProcess& b)
    {
        if (!b.start())
            return false;
        subscriber = std::make_unique<MqttSubscriber>(b.port(), "kolven/#", "checker");
        return subscriber->started() && b.logs("Received SUBSCRIBE from checker", 10);
    }

    void start(MosquittoProcess& b, const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {
            "--folder", folder.path(), "--device", board.device(),         "publish", "--broker", b.url(),
            "--line",   "l7",          "--tags",   folder.file("tags.txt")};
        all.insert(all.end(), args.begin(), args.end());
        int error = 0;
        m_pid = child::spawn(KOLVENCTL_PROGRAM, all, -1, -1, folder.file("stderr.txt"), error);
        ASSERT_GT(m_pid, 0) << error;
    }

    int exitStatus(int seconds = 20)
    {
        auto status = child::waitFor(m_pid, child::Clock::now() + std::chrono::seconds(seconds));
        m_pid = -1;
        return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

    // The next message on `topic`, passing over others; empty after `seconds`.
    std::string next(const std::string& topic, int seconds = 10)
    {
        const auto until = child::Clock::now() + std::chrono::seconds(seconds);
        while (child::Clock::now() < until) {
            auto line = subscriber->next(std::max(1, child::msUntil(until) / 1000));
            if (line && line->rfind(topic + " ", 0) == 0)
                return line->substr(topic.size() + 1);
        }
        return {};
    }

    TempFolder folder;
    BoardProcess board;
    std::unique_ptr<MqttSubscriber> subscriber;
    pid_t m_pid = -1;
};

// The board's values; the status at birth, through a comm fault, and the last will.
TEST_F(PublishOverPty, ValuesAndTheLinesState)
{
    MosquittoProcess broker;
    ASSERT_TRUE(startBroker(broker)) << broker.log();
    start(broker, {"--interval", "0.2", "--retain-status"});
    const std::string birth = next("kolven/l7/status");
    EXPECT_NE(birth.find(R"("state":"online")"), std::string::npos) << birth;
    EXPECT_NE(birth.find(R"("ident":"BLOWOFF, revision)"), std::string::npos) << birth;
    for (int i = 0; i < 3; ++i) {
        const std::string sample = next("kolven/l7/sample");
        EXPECT_NE(sample.find(R"("values":{"alarm_word":4660,"speed_code":3.5},"quality":"good")"), std::string::npos)
            << sample;
    }
    ASSERT_EQ(board.control("fault silent"), "ok");
    EXPECT_NE(next("kolven/l7/status", 20).find(R"("state":"comm-fault")"), std::string::npos);
    ASSERT_EQ(board.control("fault none"), "ok");
    EXPECT_NE(next("kolven/l7/status", 20).find(R"("state":"online")"), std::string::npos);
    // Killed without a word: the broker gives out the last will.
    ::kill(m_pid, SIGKILL);
    exitStatus();
    EXPECT_NE(next("kolven/l7/status").find(R"("state":"offline")"), std::string::npos);
}

TEST_F(PublishOverPty, ARefusedLoginHasItsOwnExitStatus)
{
    MosquittoProcess broker(std::vector<std::pair<std::string, std::string>>{{"line7", "right-one"}});
    ASSERT_TRUE(broker.start()) << broker.log();
    writeFile(folder.file("password"), "wrong-one\n");
    start(broker, {"--username", "line7", "--password-file", folder.file("password"), "--count", "2"});
    EXPECT_EQ(exitStatus(), 4);
    const std::string err = readFile(folder.file("stderr.txt"));
    EXPECT_NE(err.find("not authorised"), std::string::npos) << err;
    EXPECT_EQ(err.find("wrong-one"), std::string::npos) << err;

    writeFile(folder.file("password"), "right-one\n");
    start(broker, {"--username", "line7", "--password-file", folder.file("password"), "--count", "1"});
    EXPECT_EQ(exitStatus(), 0) << readFile(folder.file("stderr.txt"));
}

// Stopped by SIGTERM while the broker is away, the samples wait in the spool and
// the next run sends them first, each with its own time.
TEST_F(PublishOverPty, SpooledSamplesOutliveAStop)
{
    MosquittoProcess broker;
    const std::string spool = folder.file("spool");
    start(broker, {"--interval", "0.2", "--spool", spool});
    const auto until = child::Clock::now() + std::chrono::seconds(10);
    while (readFile(folder.file("stderr.txt")).find("samples are kept") == std::string::npos &&
           child::Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ::kill(m_pid, SIGTERM);
    EXPECT_EQ(exitStatus(), 128 + SIGTERM);
    const std::string err = readFile(folder.file("stderr.txt"));
    const auto kept = err.find(" messages stay in the spool");
    ASSERT_NE(kept, std::string::npos) << err;
    const int spooled = std::stoi(err.substr(err.rfind(' ', kept - 1) + 1));
    EXPECT_GE(spooled, 4) << err;

    ASSERT_TRUE(startBroker(broker)) << broker.log();
    start(broker, {"--count", "1", "--spool", spool});
    std::vector<std::string> times;
    for (int i = 0; i <= spooled; ++i)
        times.push_back(timeOf(next("kolven/l7/sample")));
    EXPECT_EQ(exitStatus(), 0) << readFile(folder.file("stderr.txt"));
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_LT(times[i - 1], times[i]) << "sample " << i;
    EXPECT_EQ(next("kolven/l7/sample", 2), "");
}

// mqtts: the broker's certificate checked against the test authority; another
// authority's file refuses it with the exit status of a refused login.
TEST_F(PublishOverPty, TlsWithTheBrokersAuthorityOnly)
{
    MosquittoProcess broker(MosquittoProcess::Tls{});
    ASSERT_TRUE(broker.start()) << broker.log();
    start(broker, {"--cafile", broker.caFile(), "--count", "2"});
    EXPECT_EQ(exitStatus(), 0) << readFile(folder.file("stderr.txt"));
    EXPECT_TRUE(broker.logs("as kolven-l7", 5)) << broker.log();

    start(broker, {"--cafile", broker.otherCaFile(), "--count", "2"});
    EXPECT_EQ(exitStatus(), 4);
    const std::string err = readFile(folder.file("stderr.txt"));
    EXPECT_NE(err.find("certificate"), std::string::npos) << err;
}

// The broker stopped for a few seconds in the middle of a run: every sample
// arrives, in order, with the time it was taken. A sample the broker took just
// before it went away, whose acknowledgement was lost with the connection, is
// sent again: it arrives twice, identical (the same time); only the messages
// that were under way can repeat so.
TEST_F(PublishOverPty, EverySampleArrivesInOrderThroughABrokerRestart)
{
    MosquittoProcess broker;
    ASSERT_TRUE(startBroker(broker)) << broker.log();
    constexpr int kSamples = 40;
    start(broker, {"--interval", "0.2", "--count", std::to_string(kSamples), "--spool", folder.file("spool")});
    std::vector<std::string> samples;
    std::map<std::string, std::string> byTime;
    int repeats = 0;
    const auto take = [&](const std::string& sample) {
        const auto [seen, first] = byTime.emplace(timeOf(sample), sample);
        if (first) {
            samples.push_back(sample);
            return;
        }
        EXPECT_EQ(sample, seen->second) << "two samples with one time";
        ++repeats;
    };
    for (int i = 0; i < 8; ++i)
        take(next("kolven/l7/sample"));
    broker.stop();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(broker.start()) << broker.log();
    // The subscriber's session waited in the broker; mosquitto_sub connects again by itself.
    while (static_cast<int>(samples.size()) < kSamples) {
        const std::string sample = next("kolven/l7/sample", 20);
        if (sample.empty())
            break;
        take(sample);
    }
    for (std::string extra = next("kolven/l7/sample", 2); !extra.empty(); extra = next("kolven/l7/sample", 2)) {
        EXPECT_TRUE(byTime.count(timeOf(extra))) << "a sample after the last one: " << extra;
        take(extra);
    }
    EXPECT_EQ(exitStatus(), 0) << readFile(folder.file("stderr.txt"));
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(kSamples)) << readFile(folder.file("stderr.txt"));
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_LT(timeOf(samples[i - 1]), timeOf(samples[i])) << "sample " << i;
    EXPECT_LE(repeats, 32);
    const std::string err = readFile(folder.file("stderr.txt"));
    EXPECT_NE(err.find("went away"), std::string::npos) << err;
    EXPECT_NE(err.find("answers again"), std::string::npos) << err;
}

} // namespace
} // namespace kolven::test
