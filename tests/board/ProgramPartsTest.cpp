/*
 * Tests three parts of the board program separately: the simulated timing of the serial line, the
 * saving and loading of the board's memory, and the parsing of the command line. LineTiming is
 * driven with made-up time points, so nothing waits and the results are exact to the nanosecond.
 * The state file tests work in a temporary folder and look at the files left there as well as at
 * the returned errors. Parsing yields either options or an error text, and both are compared.
 */
#include "board/BoardMemory.h"
#include "board/BoardOptions.h"
#include "board/LineTiming.h"
#include "board/StateFile.h"
#include "tests/support/TempFolder.h"

#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace kolven::board;
using namespace std::chrono_literals;

namespace {

TEST(LineTiming, EachReplyArrivesTwoByteTimesAfterTheHostByte)
{
    LineTiming line(9600);
    // A byte takes ten bits on the line: 10 / 9600 s is 1041666.67 ns, cut to whole nanoseconds.
    EXPECT_EQ(line.byteTime(), 1041666ns);
    LineTiming::TimePoint t0{10s};
    auto received = line.received(t0);
    EXPECT_EQ(received - t0, 1041666ns);
    EXPECT_EQ(line.replyArrives(received) - t0, 2083332ns);

    LineTiming fast(19200);
    EXPECT_EQ(fast.byteTime(), 520833ns);
    auto r = fast.received(t0);
    // The second argument is a delay before the reply: 520833 ns for the host byte, 5 ms of
    // waiting and 520833 ns for the reply make 6041666 ns.
    EXPECT_EQ(fast.replyArrives(r, 5ms) - t0, 520833ns + 5ms + 520833ns);
}

TEST(LineTiming, BytesQueueOnTheLineAndNoTimingMeansAtOnce)
{
    LineTiming line(9600);
    LineTiming::TimePoint t0{10s};
    // A record streamed in one write: each byte needs its own ten bits.
    line.received(t0);
    // The same t0 again, because the bytes were handed over together. Each starts when the one
    // before it has ended, so the third is in after 3124998 ns.
    line.received(t0);
    auto last = line.received(t0);
    EXPECT_EQ(last - t0, 3 * 1041666ns);
    auto first = line.replyArrives(last);
    EXPECT_EQ(line.replyArrives(last) - first, 1041666ns) << "replies queue too";
    // Forgets the queue: the next byte at t0 takes one byte time, where without the reset it would
    // be the fourth in line.
    line.reset();
    EXPECT_EQ(line.received(t0) - t0, 1041666ns);

    // A baud rate of 0 switches the delays off, so the reply arrives at t0 itself.
    LineTiming none(0);
    EXPECT_EQ(none.replyArrives(none.received(t0)), t0);
}

class TempDir : public ::testing::Test {
protected:
    // Skips names that begin with a dot, which leaves out "." and ".." but also hidden files.
    int entries() const
    {
        int n = 0;
        DIR* d = ::opendir(dir.c_str());
        while (auto* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
        return n;
    }
    kolven::test::TempFolder folder;
    // Initialised from folder, so it must stay declared after it.
    std::string dir = folder.path();
};

using StateFileTest = TempDir;

TEST_F(StateFileTest, SavedMemoryLoadsBackAndIsPrivate)
{
    BoardMemory memory;
    memory.setWord(1092, 777);
    // The highest address that 16 bits can hold, so a file that lost its last byte would not load
    // back equal.
    memory.setByte(65535, 9);
    StateFile file(dir + "/board.state");
    EXPECT_FALSE(file.exists());
    ASSERT_EQ(file.save(memory), std::nullopt);
    ASSERT_EQ(file.save(memory), std::nullopt) << "replaces the earlier file";
    EXPECT_EQ(entries(), 1) << "no temporary file left behind";
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/board.state").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    BoardMemory loaded;
    ASSERT_EQ(file.load(loaded), std::nullopt);
    EXPECT_TRUE(loaded.bytes() == memory.bytes());
}

// A link planted at the name the temporary file used to have (the state's path,
// ".tmp" and the process id) is never written through.
TEST_F(StateFileTest, TemporaryFileFollowsNoPlantedLink)
{
    std::ofstream(dir + "/victim") << "precious";
    const std::string state = dir + "/board.state";
    // If save opened this name and followed the link, the victim's text would be overwritten.
    ASSERT_EQ(::symlink((dir + "/victim").c_str(), (state + ".tmp" + std::to_string(::getpid())).c_str()), 0);
    BoardMemory memory;
    memory.setWord(1298, 4660);
    ASSERT_EQ(StateFile(state).save(memory), std::nullopt);
    std::ifstream victim(dir + "/victim");
    std::string content((std::istreambuf_iterator<char>(victim)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "precious");
    struct stat st {};
    // lstat rather than stat, so that a link left at the state's path would show up as a link and
    // not as its target.
    ASSERT_EQ(::lstat(state.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StateFileTest, ForeignFileIsRefusedAndMemoryUntouched)
{
    std::ofstream(dir + "/other") << "not a board";
    BoardMemory memory;
    // A mark in the memory, to show that a refused load has not cleared or partly filled it.
    memory.setByte(3, 3);
    auto error = StateFile(dir + "/other").load(memory);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Not a board state file"), std::string::npos);
    EXPECT_EQ(memory.byte(3), 3);
    auto missing = StateFile(dir + "/none").load(memory);
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("No such file"), std::string::npos);
    auto unwritable = StateFile(dir + "/no/such/folder/state").save(memory);
    ASSERT_TRUE(unwritable);
    EXPECT_NE(unwritable->find("Cannot create"), std::string::npos);
}

TEST(Options, ParsedAndRefused)
{
    // Options without a value stand between those with one, so a flag that swallowed the next
    // argument would upset the values after it.
    auto ok = parseBoardOptions({"--baud", "19200",    "--no-timing",     "--spindles", "36",         "--link",
                                 "/tmp/l", "--state",  "/tmp/s",          "--control",  "/tmp/c",     "--trace",
                                 "--seed", "7",        "--speed",         "900",        "--passcode", "1234",
                                 "--rtc",  "--events", "--shift-minutes", "30"});
    ASSERT_TRUE(std::holds_alternative<BoardOptions>(ok));
    const auto& o = std::get<BoardOptions>(ok);
    EXPECT_EQ(o.baud, 19200);
    EXPECT_FALSE(o.timing);
    EXPECT_EQ(o.spindles, 36);
    // Tells a count given by the user from the default, which the number alone cannot when 24 is
    // asked for.
    EXPECT_TRUE(o.spindlesGiven);
    EXPECT_EQ(o.linkPath, "/tmp/l");
    EXPECT_EQ(o.statePath, "/tmp/s");
    EXPECT_EQ(o.controlPath, "/tmp/c");
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.speed, 900);
    EXPECT_EQ(o.passcode, 1234);
    EXPECT_TRUE(o.realTimeClock);
    EXPECT_TRUE(o.events);
    EXPECT_EQ(o.shiftMinutes, 30);

    // std::get throws if parsing returned an error text, so an empty command line must be
    // accepted.
    auto defaults = std::get<BoardOptions>(parseBoardOptions({}));
    EXPECT_EQ(defaults.baud, 9600);
    EXPECT_TRUE(defaults.timing);
    EXPECT_EQ(defaults.spindles, 24);
    EXPECT_FALSE(defaults.spindlesGiven);
    EXPECT_FALSE(defaults.realTimeClock);
    EXPECT_FALSE(defaults.events);
    EXPECT_EQ(defaults.shiftMinutes, 0);

    // The numbers sit just outside their ranges: 65536 is one above the largest passcode and 1441
    // one above the minutes of a day. A missing value gets the same message as a wrong one.
    struct {
        std::vector<std::string> args;
        const char* error;
    } refused[] = {{{"--baud", "4800"}, "--baud takes 9600 or 19200"},
                   {{"--baud"}, "--baud takes 9600 or 19200"},
                   {{"--spindles", "30"}, "--spindles takes 24 or 36"},
                   {{"--link"}, "--link takes a path"},
                   {{"--passcode", "65536"}, "--passcode takes a number 0-65535"},
                   {{"--seed", "-1"}, "--seed takes an unsigned number"},
                   {{"--shift-minutes", "1441"}, "--shift-minutes takes minutes, 0-1440"},
                   {{"--write-demo-program"}, "--write-demo-program takes a path without extension"},
                   {{"--fast"}, "unknown option --fast"}};
    for (const auto& r : refused) {
        auto result = parseBoardOptions(r.args);
        // Checked first because std::get below would throw if the options had been accepted; the
        // expected error names the failing row.
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << r.error;
        EXPECT_EQ(std::get<std::string>(result), r.error);
    }
    EXPECT_TRUE(std::get<BoardOptions>(parseBoardOptions({"--help"})).help);
    EXPECT_EQ(std::get<BoardOptions>(parseBoardOptions({"--write-demo-program", "/tmp/p/DEMO"})).demoProgramBase,
              "/tmp/p/DEMO");
    EXPECT_NE(boardUsage().find("fault echo N"), std::string::npos);
}

} // namespace
