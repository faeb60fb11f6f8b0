/*
 * Tests the publish command inside the test process, with a fake MQTT broker, a simulated board
 * and a clock the test controls, so outages of minutes take no real waiting. The fixture parses
 * real command-line arguments, opens a session on the rig and hands both to the command. The fake
 * broker records what it is handed and can refuse, be unreachable or drop out, and its callbacks
 * let a test change the board or broker at a chosen message. The remaining tests call the spool
 * queue and the parsers of tag files and broker addresses directly.
 */
#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "cli/ExitStatus.h"
#include "cli/PublishCommand.h"
#include "cli/PublishQueue.h"
#include "cli/PublishTags.h"
#include "link/Address.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>

namespace kolven::test {
namespace {

struct Published {
    std::string topic;
    std::string payload;
    int qos;
    bool retain;
};

// A broker in the test: reachable or not as the test says, acknowledging what it
// takes at the next serve, and able to go away with messages not yet acknowledged.
class FakeBroker : public cli::MqttClient {
public:
    // Called at every connect with the number of earlier attempts, so the first attempt is 0. The
    // count runs on over all the runs of one test.
    std::function<cli::MqttConnect(int attempt)> answer = [](int) { return cli::MqttConnect::Connected; };
    // Called from inside publish, after the message is in taken and before its id is given out.
    // What it changes on the board or the broker therefore holds from the next message or sample
    // on.
    std::function<void(const Published&)> onTaken;
    std::vector<Published> taken;
    cli::MqttSettings lastSettings;
    int attempts = 0;
    int goAwayAfter = -1; // messages taken before it goes away (once), -1: never

    // The settings are kept before the answer is known, so a test can look at the password and the
    // last will even after a refused login.
    cli::MqttConnect connect(const cli::MqttSettings& settings, std::chrono::milliseconds, std::string& why) override
    {
        lastSettings = settings;
        const auto result = answer(attempts++);
        m_connected = result == cli::MqttConnect::Connected;
        why = result == cli::MqttConnect::Refused ? "the broker refused the connection: not authorised"
                                                  : "cannot reach the broker";
        return result;
    }
    bool connected() const override { return m_connected; }
    int publish(const std::string& topic, const std::string& payload, int qos, bool retain) override
    {
        if (!m_connected)
            return -1;
        // The test for 0 comes before the count goes down. With goAwayAfter at 1, the next publish
        // brings it to 0 and is still taken; the one after that finds 0, drops the connection and
        // returns -1. Setting it back to -1 lets the broker stay up after the reconnect.
        if (goAwayAfter == 0) {
            // Gone with what it was handed but had not acknowledged: those never arrived.
            m_connected = false;
            goAwayAfter = -1;
            m_unacknowledged.clear();
            return -1;
        }
        if (goAwayAfter > 0)
            --goAwayAfter;
        taken.push_back({topic, payload, qos, retain});
        if (onTaken)
            onTaken(taken.back());
        // Ids start at 1 and are not reset by a reconnect, so an id cannot be mistaken for the -1
        // that means failure or for one from an earlier connection.
        m_unacknowledged.push_back(++m_nextId);
        return m_nextId;
    }
    // Acknowledgement takes two steps: a published id waits here until serve moves it on, and only
    // then can takeAcknowledged return it. Between publish and serve a message is under way, which
    // is the state goAwayAfter cuts into.
    void serve(std::chrono::milliseconds) override
    {
        m_acknowledged.insert(m_acknowledged.end(), m_unacknowledged.begin(), m_unacknowledged.end());
        m_unacknowledged.clear();
    }
    // Gives out one id per call, oldest first, and -1 when none is left, so a caller can loop
    // until -1.
    int takeAcknowledged() override
    {
        if (m_acknowledged.empty())
            return -1;
        const int id = m_acknowledged.front();
        m_acknowledged.erase(m_acknowledged.begin());
        return id;
    }
    void disconnect() override { m_connected = false; }

    // Copies the payloads in the order they were taken, over all runs since taken was last
    // cleared.
    std::vector<std::string> payloadsOf(const std::string& topic) const
    {
        std::vector<std::string> out;
        for (const auto& p : taken)
            if (p.topic == topic)
                out.push_back(p.payload);
        return out;
    }

private:
    bool m_connected = false;
    int m_nextId = 0;
    std::vector<int> m_unacknowledged;
    std::vector<int> m_acknowledged;
};

// Anchored at the start: the time has to be the first member of the payload, with milliseconds and
// a UTC offset.
const std::regex kSampleTime(R"re(^\{"time":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")re");

// Returns an empty string when the payload does not start with a time. The times have a fixed
// width, so as long as the offset stays the same, comparing them as strings puts them in time
// order; the order checks below rest on that.
std::string timeOf(const std::string& payload)
{
    std::smatch m;
    return std::regex_search(payload, m, kSampleTime) ? m[1].str() : std::string();
}

// kolvenctl publish in this process against the in-process board on the fake clock.
class PublishInProcess : public ::testing::Test {
protected:
    // Each call is a fresh run with its own options, set-up and session, while the broker, the
    // clock, the folder and the text in err carry over from one call to the next. A test can so
    // publish twice and see what the second run finds. Returns the command's exit status, or -1
    // with a test failure when the arguments or the set-up are refused.
    int publish(std::vector<std::string> args)
    {
        // The global option and the command must stand before the test's own arguments, hence the
        // insertion at the front.
        args.insert(args.begin(),
                    {"--folder", rig.folder.path(), "publish", "--broker", "mqtt://127.0.0.1:1883", "--line", "l3"});
        std::string error;
        auto options = cli::parseArguments(args, error);
        if (!options) {
            ADD_FAILURE() << error;
            return -1;
        }
        auto setup = cli::publishSetup(*options, error);
        if (!setup) {
            ADD_FAILURE() << error;
            return -1;
        }
        // The time of day moves with the fake clock.
        setup->wallClock = [this] {
            return std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(rig.clock.now().time_since_epoch()));
        };
        const cli::CliContext context{rig.port, rig.clock};
        cli::CliSession session(*options, err, context);
        return cli::runPublishWith(session, *options, *setup, broker, rig.clock);
    }

    LinkRig rig;
    // Built from rig's link and port, so it must stay declared after rig: members are constructed
    // in the order of their declaration.
    ModuleState state{rig.link, rig.port};
    FakeBroker broker;
    std::ostringstream err;
};

// The tag file mixes a comment, CRLF and LF line ends, an empty line and leading blanks, all of
// which must be accepted. The scale multiplies: D1104 holds 42 and its scale is 0.5, so blowoffs
// is 21.
TEST_F(PublishInProcess, SamplesCarryTheTagsAndTheStatusFollows)
{
    rig.memory.setWord(112, 1150);
    rig.memory.setDword(1104, 42);
    const std::string tags = rig.folder.file("tags.txt");
    writeFile(tags, "# speed and rejects\r\nmachine_cpm W112 cpm\n\nblowoffs D1104 cans 0.5\n  bit   B120.3\n");
    ASSERT_EQ(publish({"--tags", tags, "--count", "3", "--retain-status"}), 0) << err.str();
    const auto samples = broker.payloadsOf("kolven/l3/sample");
    ASSERT_EQ(samples.size(), 3u);
    for (const auto& s : samples) {
        EXPECT_FALSE(timeOf(s).empty()) << s;
        EXPECT_NE(s.find(R"("values":{"machine_cpm":1150,"blowoffs":21,"bit":0},"quality":"good"})"), std::string::npos)
            << s;
    }
    const auto status = broker.payloadsOf("kolven/l3/status");
    // Three samples but two status messages: the status is sent at the start and at the end of the
    // run, not with each sample.
    ASSERT_EQ(status.size(), 2u);
    EXPECT_NE(status[0].find(R"("state":"online")"), std::string::npos) << status[0];
    EXPECT_NE(status[0].find(R"("ident":")"), std::string::npos) << status[0];
    EXPECT_NE(status[0].find(R"("version":")"), std::string::npos) << status[0];
    EXPECT_NE(status[1].find(R"("state":"offline")"), std::string::npos) << status[1];
    EXPECT_TRUE(broker.taken.front().retain);
    EXPECT_EQ(broker.lastSettings.willTopic, "kolven/l3/status");
    EXPECT_NE(broker.lastSettings.willPayload.find(R"("state":"offline")"), std::string::npos);
    EXPECT_TRUE(broker.lastSettings.willRetained);
    EXPECT_EQ(broker.lastSettings.clientId, "kolven-l3");
    for (const auto& p : broker.taken)
        EXPECT_EQ(p.qos, 1) << p.topic;
}

// The broker answers only at the fourth attempt (after 1, 2 and 4 s), then goes
// away in the middle with messages unacknowledged: every sample arrives once, in
// the order taken, with the time it was taken.
TEST_F(PublishInProcess, SamplesWaitForTheBrokerAndArriveOnceInOrder)
{
    broker.answer = [](int attempt) {
        return attempt < 3 ? cli::MqttConnect::Unreachable : cli::MqttConnect::Connected;
    };
    // Set while the tenth sample is being taken: one more message gets through, and the one after
    // it meets the closed connection.
    broker.onTaken = [this](const Published& p) {
        if (p.topic == "kolven/l3/sample" && broker.payloadsOf(p.topic).size() == 10)
            broker.goAwayAfter = 1;
    };
    ASSERT_EQ(publish({"--count", "16", "--spool", rig.folder.file("spool")}), 0) << err.str();
    const auto samples = broker.payloadsOf("kolven/l3/sample");
    ASSERT_EQ(samples.size(), 16u) << err.str();
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_LT(timeOf(samples[i - 1]), timeOf(samples[i])) << i;
    // Three failed attempts, the fourth that succeeds, and at least one more after the broker went
    // away.
    EXPECT_GE(broker.attempts, 5);
    EXPECT_NE(err.str().find("samples are kept until it answers"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("answers again"), std::string::npos) << err.str();
    EXPECT_EQ(readFile(rig.folder.file("spool/acked")), "0\n");
}

// The broker gone for a minute and for ten, on the fake clock: it is tried again at
// most 30 s apart, so the samples kept meanwhile arrive within 30 s of its return,
// every one once and in order.
TEST_F(PublishInProcess, ALongOutageEndsWithin30SecondsOfTheBrokersReturn)
{
    for (const auto outage : {std::chrono::seconds(60), std::chrono::seconds(600)}) {
        SCOPED_TRACE(outage.count());
        // The broker outlives the round, so the first round's messages must go or they would count
        // among the second's. The spool folder is shared too, which is why each round checks that
        // it ends empty.
        broker.taken.clear();
        broker.goAwayAfter = -1;
        std::optional<TimePoint> gone;
        std::optional<TimePoint> back;
        // Both callbacks hold this round's locals by reference, so each round must set them anew
        // before it publishes.
        broker.onTaken = [&](const Published& p) {
            if (p.topic == "kolven/l3/sample" && broker.payloadsOf(p.topic).size() == 5 && !gone) {
                broker.goAwayAfter = 1;
                gone = rig.clock.now();
            }
        };
        broker.answer = [&](int) {
            if (gone && rig.clock.now() < *gone + outage)
                return cli::MqttConnect::Unreachable;
            if (gone && !back)
                back = rig.clock.now();
            return cli::MqttConnect::Connected;
        };
        // 120 samples for the short outage and 660 for the long one, so that sampling goes on past
        // the broker's return.
        const int count = static_cast<int>(outage.count()) + 60;
        ASSERT_EQ(publish({"--count", std::to_string(count), "--spool", rig.folder.file("spool")}), 0) << err.str();
        ASSERT_TRUE(gone && back);
        // The longest wait between attempts is 30 s; the extra second allows for the step of the
        // run in which the attempt falls.
        EXPECT_LE(*back - (*gone + outage), std::chrono::seconds(31));
        const auto samples = broker.payloadsOf("kolven/l3/sample");
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 1; i < samples.size(); ++i)
            EXPECT_LT(timeOf(samples[i - 1]), timeOf(samples[i])) << i;
        EXPECT_EQ(readFile(rig.folder.file("spool/samples.jsonl")), "");
    }
}

// What a run could not send is sent, first and with its own times, by the next.
TEST_F(PublishInProcess, TheSpoolOutlivesTheRun)
{
    const std::string spool = rig.folder.file("spool");
    broker.answer = [](int) { return cli::MqttConnect::Unreachable; };
    ASSERT_EQ(publish({"--count", "4", "--spool", spool}), 0) << err.str();
    EXPECT_TRUE(broker.taken.empty());
    EXPECT_NE(err.str().find("4 messages stay in the spool"), std::string::npos) << err.str();
    const std::string kept = readFile(spool + "/samples.jsonl");

    broker.answer = [](int) { return cli::MqttConnect::Connected; };
    // Moves the clock on between the runs, so the new samples are later than the kept ones and the
    // order check covers the join.
    rig.clock.advance(std::chrono::seconds(5));
    ASSERT_EQ(publish({"--count", "2", "--spool", spool}), 0) << err.str();
    const auto samples = broker.payloadsOf("kolven/l3/sample");
    ASSERT_EQ(samples.size(), 6u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(kept.find(samples[i]), std::string::npos) << i;
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_LT(timeOf(samples[i - 1]), timeOf(samples[i])) << i;
    EXPECT_EQ(readFile(spool + "/samples.jsonl"), "");
}

TEST_F(PublishInProcess, ARefusedLoginEndsTheRunWithoutShowingThePassword)
{
    broker.answer = [](int) { return cli::MqttConnect::Refused; };
    const std::string password = rig.folder.file("password");
    writeFile(password, "s3cr3t-word\n");
    EXPECT_EQ(publish({"--username", "line3", "--password-file", password, "--count", "3"}), cli::kBrokerRefused);
    EXPECT_EQ(broker.lastSettings.password, "s3cr3t-word");
    EXPECT_NE(err.str().find("not authorised"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("s3cr3t"), std::string::npos) << err.str();
    // A refusal ends the run at the first attempt, unlike an unreachable broker, which is tried
    // again.
    EXPECT_EQ(broker.attempts, 1);
}

// A silent board: null values, quality and status comm-fault; once it answers, online again.
TEST_F(PublishInProcess, ACommFaultIsPublishedAndTheBoardTriedAgain)
{
    rig.memory.setWord(112, 900);
    int samples = 0;
    // The board falls silent once the second sample is taken and answers again once the fourth is,
    // so samples 3 and 4 are the faulty ones.
    broker.onTaken = [&](const Published& p) {
        if (p.topic != "kolven/l3/sample")
            return;
        ++samples;
        if (samples == 2)
            rig.protocol.faults().silent = true;
        if (samples == 4)
            rig.protocol.faults().silent = false;
    };
    const std::string tags = rig.folder.file("tags.txt");
    writeFile(tags, "machine_cpm W112\n");
    ASSERT_EQ(publish({"--tags", tags, "--count", "6"}), 0) << err.str();
    std::vector<std::string> values;
    // Cuts off the time, which differs from sample to sample, so the rest can be compared whole.
    for (const auto& s : broker.payloadsOf("kolven/l3/sample"))
        values.push_back(s.substr(s.find("\"values\"")));
    const std::string good = R"("values":{"machine_cpm":900},"quality":"good"})";
    const std::string fault = R"("values":{"machine_cpm":null},"quality":"comm-fault"})";
    EXPECT_EQ(values, (std::vector<std::string>{good, good, fault, fault, good, good}));
    std::vector<std::string> states;
    for (const auto& s : broker.payloadsOf("kolven/l3/status"))
        states.push_back(s.substr(0, s.find(',')));
    EXPECT_EQ(states, (std::vector<std::string>{R"({"state":"online")", R"({"state":"comm-fault")",
                                                R"({"state":"online")", R"({"state":"offline")"}));
    EXPECT_NE(err.str().find("the board does not answer; trying again at every sample"), std::string::npos);
}

TEST(PublishQueue, BeyondItsBoundTheOldestGoAndTheirCountIsSent)
{
    TempFolder folder;
    const std::string payload(90, 'x');
    {
        cli::PublishQueue queue(folder.path(), 1000);
        std::string error;
        ASSERT_TRUE(queue.load(error)) << error;
        // Each payload is 93 characters, 90 of filling and a number from 100 to 129, so eleven of
        // them make 1023, over the bound of 1000. Starting at 100 keeps the numbers equally long.
        for (int i = 0; i < 30; ++i)
            queue.push("sample", payload + std::to_string(100 + i), true, "T" + std::to_string(i));
        queue.sync(true);
        EXPECT_LE(queue.size(), 11u);
        EXPECT_GT(queue.droppedTotal(), 0);
    }
    // The first queue is gone by now, so what this one holds was read from the folder.
    cli::PublishQueue again(folder.path(), 1000);
    std::string error;
    ASSERT_TRUE(again.load(error)) << error;
    std::vector<std::string> order;
    while (auto* m = again.nextToSend(1)) {
        // A sample is cut down to its number, as "129"; a notice of dropped messages is kept whole
        // so its count can be read below.
        order.push_back(m->subtopic == "dropped" ? m->payload : m->payload.substr(90));
        m->messageId = static_cast<int>(order.size());
        again.acknowledge(m->messageId);
    }
    ASSERT_GE(order.size(), 2u);
    // The newest stay, in order, and one notice before them counts all that went.
    EXPECT_EQ(order.back(), "129");
    long long dropped = 0;
    int notices = 0;
    for (const auto& o : order)
        if (o.rfind("{\"time\":", 0) == 0) {
            ++notices;
            dropped = std::stoll(o.substr(o.find("\"count\":") + 8));
        }
    EXPECT_EQ(notices, 1);
    // What was dropped and what was kept must add up to the 30 pushed. With ten samples kept,
    // order holds 11 entries with the notice and the count must be 20: 20 + 11 - 1 = 30.
    EXPECT_EQ(dropped + static_cast<long long>(order.size()) - notices, 30);
    again.sync(true);
    EXPECT_EQ(readFile(folder.file("acked")), "0\n");
}

TEST(PublishTags, TheDefaultSetIsSound)
{
    for (const auto& tag : cli::defaultPublishTags())
        EXPECT_EQ(checkAddress(tag.address), AddressCheck::Valid) << tag.name;
}

TEST(PublishTags, AWrongLineIsRefusedByItsNumber)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"a W98\nb X30\n", "line 2: X30 is not a controller address"},
        {"a W98\na W100\n", "line 2: the tag a is given twice"},
        {"Speed W112\n", "line 1: \"Speed\" is not a tag name (a-z, then a-z, 0-9 and _)"},
        {"\n\nspeed\n", "line 3: a tag is NAME ADDRESS [UNIT [SCALE]]"},
        {"speed W112 cpm 1 extra\n", "line 1: a tag is NAME ADDRESS [UNIT [SCALE]]"},
        {"speed W112 cpm 0\n", "line 1: \"0\" is not a scale (a decimal number other than 0)"},
        {"speed W112 cpm 1e3\n", "line 1: \"1e3\" is not a scale (a decimal number other than 0)"},
        {"speed W112 c\"pm\n", "line 1: \"c\"pm\" is not a unit"},
        {"speed W98x\n", "line 1: W98x is not a controller address"},
        {"sp\xc3\xa9\x65\x64 W112\n", "line 1: holds a byte that is not plain ASCII text"},
        {"# only a comment\n", "the file names no tag"},
        {"", "the file names no tag"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(cli::parsePublishTags(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(PublishBroker, AddressesAreReadOrRefused)
{
    // Without a port, mqtt gives 1883 and mqtts 8883. The brackets of an IPv6 address are not part
    // of the host, and 70000 is beyond the highest port, 65535.
    const struct {
        const char* url;
        const char* host; // nullptr: refused
        int port;
        bool tls;
    } cases[] = {
        {"mqtt://127.0.0.1", "127.0.0.1", 1883, false},
        {"mqtt://broker.plant:1884", "broker.plant", 1884, false},
        {"mqtts://broker", "broker", 8883, true},
        {"mqtt://[::1]:1999", "::1", 1999, false},
        {"mqtt://", nullptr, 0, false},
        {"tcp://broker", nullptr, 0, false},
        {"mqtt://broker:", nullptr, 0, false},
        {"mqtt://broker:70000", nullptr, 0, false},
        {"mqtt://bro ker", nullptr, 0, false},
        {"mqtt://user@broker", nullptr, 0, false},
    };
    for (const auto& c : cases) {
        cli::MqttSettings settings;
        std::string error;
        const bool read = cli::parseBrokerAddress(c.url, settings, error);
        EXPECT_EQ(read, c.host != nullptr) << c.url;
        // The host is checked again because a refused row holds nullptr, which must not be
        // compared with a std::string if the address was wrongly accepted.
        if (read && c.host) {
            EXPECT_EQ(settings.host, c.host) << c.url;
            EXPECT_EQ(settings.port, c.port) << c.url;
            EXPECT_EQ(settings.tls, c.tls) << c.url;
        }
    }
}

} // namespace
} // namespace kolven::test
