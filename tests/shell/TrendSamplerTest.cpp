#include "ShellTestSupport.h"

#include "shell/core/TrendExport.h"
#include "shell/core/TrendSampler.h"
#include "shell/core/TrendWindow.h"

#include <fstream>
#include <sstream>

namespace kolven::test {
namespace {

constexpr std::uint16_t kSpeedWord = 112;
constexpr std::uint16_t kBlowoffsDword = 1104;

class TrendSamplerTest : public LinkFixture {
protected:
    // The first byte address of each read since `from`, one per access.
    std::vector<int> accessesSince(std::size_t from) const
    {
        std::vector<int> firsts;
        const auto reads = rig.readsSince(from);
        for (std::size_t i = 0; i < reads.size(); ++i)
            if (i == 0 || reads[i] != reads[i - 1] + 1)
                firsts.push_back(reads[i]);
        return firsts;
    }

    TrendHistory history;
    TrendSampler sampler;
};

// Nobody else reads: one value a step, the staler one first, each again once
// it is older than the period; nothing while the values are fresh.
TEST_F(TrendSamplerTest, ReadsOneValueAStepWhenNobodyElseDoes)
{
    goOnline();
    memory.setWord(kSpeedWord, 1150);
    memory.setDword(kBlowoffsDword, 42);
    std::size_t from = rig.mark();
    EXPECT_TRUE(sampler.step(link, history, clock.now()));
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(sampler.step(link, history, clock.now()));
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(sampler.step(link, history, clock.now()));
    EXPECT_EQ(accessesSince(from), (std::vector<int>{kSpeedWord, kBlowoffsDword}));
    ASSERT_EQ(history.speed().size(), 1u);
    EXPECT_EQ(history.speed().lines()[0][0].value, 1150);
    EXPECT_EQ(history.blowoffs().lines()[0][0].value, 42);

    clock.advance(std::chrono::seconds(2));
    from = rig.mark();
    EXPECT_TRUE(sampler.step(link, history, clock.now()));
    EXPECT_EQ(accessesSince(from), (std::vector<int>{kSpeedWord}));

    // The Main Display brings the values itself: the sampler stays quiet.
    history.addSpeed(clock.now(), 1150);
    history.addBlowoffs(clock.now(), 43);
    from = rig.mark();
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(sampler.step(link, history, clock.now()));
    EXPECT_TRUE(accessesSince(from).empty());
}

// Off line, faulted or busy: no access; off line is noted in the history once.
TEST_F(TrendSamplerTest, NoAccessOfflineAndTheTimeOffLineIsNoted)
{
    EXPECT_FALSE(sampler.step(link, history, clock.now()));
    EXPECT_EQ(history.offlineSince(), clock.now());
    EXPECT_TRUE(port.log().empty());
    goOnline();
    clock.advance(std::chrono::seconds(5));
    EXPECT_TRUE(sampler.step(link, history, clock.now()));
    EXPECT_FALSE(history.offlineSince());

    port.unplug();
    clock.advance(std::chrono::seconds(5));
    sampler.step(link, history, clock.now()); // meets the pulled cable
    EXPECT_TRUE(link.CommError);
    const std::size_t from = rig.mark();
    clock.advance(std::chrono::seconds(5));
    EXPECT_FALSE(sampler.step(link, history, clock.now()));
    EXPECT_EQ(history.offlineSince(), clock.now());
    EXPECT_EQ(rig.mark(), from);
}

TEST(TrendWindowTest, SpanZoomAndPan)
{
    const TimePoint now{std::chrono::hours(10)};
    TrendWindow window;
    EXPECT_TRUE(window.live());
    EXPECT_EQ(window.from(now), now - 60min);
    window.setSpan(10min);
    EXPECT_EQ(window.to(now), now);

    // Zoomed in about the middle: half the span, the middle stays; no longer live.
    window.zoom(0.5, now - 5min, now);
    EXPECT_FALSE(window.live());
    EXPECT_EQ(window.span(), 5min);
    EXPECT_EQ(window.from(now), now - 7min - 30s);
    // It stays where it is while time goes on.
    EXPECT_EQ(window.from(now + 1min), now - 7min - 30s);
    // Panned back, then forward past now: live again.
    window.pan(-10min, now);
    EXPECT_EQ(window.from(now), now - 17min - 30s);
    window.pan(30min, now);
    EXPECT_TRUE(window.live());
    // Never before the history's reach, never shorter than a minute.
    window.setSpan(8h);
    window.pan(-1h, now);
    EXPECT_TRUE(window.live());
    window.zoom(0.0001, now - 1h, now);
    EXPECT_EQ(window.span(), 1min);
    // Zooming a live chart at its right edge keeps it live.
    window.setSpan(60min);
    window.zoom(0.5, now, now);
    EXPECT_TRUE(window.live());
    EXPECT_EQ(window.span(), 30min);
}

TEST(TrendExportTest, OneRowPerMomentWithinTheShownStretch)
{
    const TimePoint t0{std::chrono::hours(1)};
    TrendHistory history;
    for (int s = 0; s <= 20; ++s) {
        history.addSpeed(t0 + std::chrono::seconds(s), 1150 + s);
        history.addBlowoffs(t0 + std::chrono::seconds(s) + 100ms, 10 + s);
    }
    const auto text = [&](TimePoint t) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(t - t0).count());
    };
    const std::string csv = trendCsv(history, t0 + 5s, t0 + 6s + 500ms, text);
    EXPECT_EQ(csv, "Time,Machine CPM,Blow-offs,Blow-offs a minute\r\n"
                   "5000,1155,,\r\n"
                   "5100,,15,60.0\r\n"
                   "6000,1156,,\r\n"
                   "6100,,16,60.0\r\n");

    TempFolder folder;
    const std::string path = folder.file("trend.csv");
    EXPECT_FALSE(writeTrendCsv(path, history, t0, t0 + 1h, text));
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), trendCsv(history, t0, t0 + 1h, text));
    EXPECT_TRUE(writeTrendCsv(folder.file("missing/folder/trend.csv"), history, t0, t0 + 1h, text));
}

} // namespace
} // namespace kolven::test
