#include "shell/core/ConnectionState.h"
#include "shell/core/DeviceWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace kolven {
namespace {

TEST(ConnectionStateTest, OfflineByChoiceIsToldFromOfflineAfterAFault)
{
    ConnectionState state;
    EXPECT_EQ(state.status(), LinkStatus::Offline);
    // Asked for on line, the board did not answer: a fault, and on line still wanted.
    state.onlineAsked();
    EXPECT_EQ(state.follow(false), LinkStatus::CommFault);
    EXPECT_TRUE(state.reconnectWanted());
    EXPECT_EQ(state.follow(true), LinkStatus::Online);
    EXPECT_FALSE(state.reconnectWanted());
    // A view meets a fault: off line without anybody choosing it.
    EXPECT_EQ(state.follow(false), LinkStatus::CommFault);
    // The user chooses off line after the fault: nothing reconnects from then on.
    state.offlineChosen();
    EXPECT_EQ(state.follow(false), LinkStatus::Offline);
    EXPECT_FALSE(state.reconnectWanted());
    EXPECT_STREQ(linkStatusText(LinkStatus::Online), "ONLINE");
    EXPECT_STREQ(linkStatusText(LinkStatus::Offline), "OFFLINE");
    EXPECT_STREQ(linkStatusText(LinkStatus::CommFault), "COMM FAULT");
}

// What the probe sees at each look, and whether the watch says "came back".
struct WatchCase {
    const char* name;
    std::vector<DeviceSeen> looks; // the first is the state at arm()
    std::vector<bool> back;
};

class DeviceWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(DeviceWatchTest, TellsWhenTheDeviceCameBack)
{
    const WatchCase& c = GetParam();
    std::size_t at = 0;
    DeviceWatch watch([&](const std::string& path) {
        EXPECT_EQ(path, "/dev/ttyUSB-line");
        return c.looks[at];
    });
    watch.arm("/dev/ttyUSB-line");
    for (std::size_t i = 0; i < c.back.size(); ++i) {
        at = i + 1;
        EXPECT_EQ(watch.cameBack(), c.back[i]) << "look " << at;
    }
}

const DeviceSeen gone;
DeviceSeen there(const char* identity)
{
    return {identity, true};
}
DeviceSeen leadsNowhere(const char* identity)
{
    return {identity, false};
}
INSTANTIATE_TEST_SUITE_P(
    Looks, DeviceWatchTest,
    ::testing::Values(WatchCase{"PulledAndPluggedAgain",
                                {there("link 1"), gone, gone, there("link 2"), there("link 2")},
                                {false, false, true, false}},
                      WatchCase{"GoneAtTheFaultThenThere", {gone, gone, there("node 9")}, {false, true}},
                      WatchCase{"ReEnumeratedBetweenTwoLooks", {there("link 1"), there("link 2")}, {true}},
                      WatchCase{"StaysAsItWas", {there("node 1"), there("node 1"), there("node 1")}, {false, false}},
                      // The old link leads nowhere, then to another program's terminal that took the old number.
                      WatchCase{"OldLinkLeadsSomewhereAgain",
                                {leadsNowhere("link 1"), leadsNowhere("link 1"), there("link 1")},
                                {false, false}},
                      WatchCase{"NewLinkThatLeadsNowhereYet",
                                {leadsNowhere("link 1"), leadsNowhere("link 2"), there("link 2")},
                                {false, true}},
                      WatchCase{"NeverThere", {gone, gone, gone}, {false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceWatchTest, NotArmedSaysNothing)
{
    int looks = 0;
    DeviceWatch watch([&](const std::string&) {
        ++looks;
        return DeviceSeen{"node 1", true};
    });
    EXPECT_FALSE(watch.cameBack());
    watch.arm("/dev/x");
    watch.disarm();
    EXPECT_FALSE(watch.cameBack());
    EXPECT_EQ(looks, 1);
}

// A stable name is known by the link: made afresh it is another device, even
// to the same node; a link that leads nowhere is no device; the node reused
// under the old link is the same.
TEST(DeviceWatchTest, IdentityOfALinkAndOfANode)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kolven-devicewatch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string line = (dir / "line").string();
    std::ofstream(dir / "pts3").put('x');
    fs::create_symlink(dir / "pts3", line);
    const DeviceSeen first = deviceIdentity(line);
    ASSERT_TRUE(first.identity);
    EXPECT_TRUE(first.present);
    fs::remove(dir / "pts3");
    EXPECT_EQ(deviceIdentity(line), (DeviceSeen{first.identity, false}));
    std::ofstream(dir / "pts3").put('x');
    EXPECT_EQ(deviceIdentity(line), first);
    fs::create_symlink(dir / "pts3", dir / "line.new");
    fs::rename(dir / "line.new", line);
    EXPECT_NE(deviceIdentity(line).identity, first.identity);
    EXPECT_TRUE(deviceIdentity((dir / "pts3").string()).present);
    EXPECT_EQ(deviceIdentity(""), DeviceSeen{});
    EXPECT_EQ(deviceIdentity((dir / "none").string()), DeviceSeen{});
    fs::remove_all(dir);
}

} // namespace
} // namespace kolven
