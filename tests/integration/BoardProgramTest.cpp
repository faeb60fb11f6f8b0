/*
 * Starts the board program as a process of its own and checks it from outside: by raw bytes on its
 * serial line, commands on its control channel, its printed output and its exit status. A
 * conversation on the line opens with 0xFF, answered by 0x55, and the next byte picks what
 * follows: 0x01 reads, 0x02 writes and 0x03 starts a download. Some tests write by the line and
 * read back by the control channel, so both must show the same memory. runBoard serves runs that
 * end by themselves, such as bad arguments, while BoardProcess keeps the program running beside
 * the test.
 */
#include "RawLine.h"

#include "KolvenVersion.h"
#include "tests/support/BoardProcess.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace integration;
using namespace kolven::test;
using Clock = std::chrono::steady_clock;

namespace {

std::string linkTarget(const std::string& link)
{
    // readlink adds no terminating zero, so the returned count sets the length of the string. A
    // missing link gives an empty string, which matches no device path.
    char target[PATH_MAX];
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

bool exists(const std::string& path)
{
    // lstat looks at the link itself. With stat, a link left behind after its device had gone
    // would count as removed.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

TEST(BoardProgram, ReadyLineNamesTheDeviceAndSigtermEndsCleanly)
{
    BoardProcess board;
    ASSERT_FALSE(board.device().empty()) << board.errors();
    EXPECT_EQ(board.device().rfind("/dev/pts/", 0), 0u);
    EXPECT_EQ(linkTarget(board.linkPath()), board.device());
    EXPECT_EQ(board.control("get W1092"), "ok 600");

    RawLine line(board.linkPath());
    ASSERT_TRUE(line.isOpen());
    // W1092 is address 0x0444, and a word lies low byte first: 0x58 at 0x0444 and 0x02 at 0x0445
    // make 0x0258, the 600 read above.
    EXPECT_EQ(line.trace({0xFF, 0x01, 0x04, 0x44, 0x04, 0x45}), ">FF <55 >01 <55 >04 <04 >44 <58 >04 <04 >45 <02");

    EXPECT_EQ(board.stop(), 0);
    EXPECT_FALSE(exists(board.linkPath()));
    EXPECT_FALSE(exists(board.controlPath()));
}

TEST(BoardProgram, RepliesKeepTheLineTiming)
{
    for (int baud : {9600, 19200}) {
        BoardProcess board({"--baud", std::to_string(baud)});
        ASSERT_FALSE(board.device().empty()) << board.errors();
        RawLine line(board.device());
        std::vector<double> ms;
        for (int i = 0; i < 30; ++i) {
            auto start = Clock::now();
            ASSERT_EQ(line.exchange(0xFF), 0x55);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        // One byte out and one back, each 10 bits on the wire with its start and stop bit: about
        // 2.08 ms at 9600 baud and 1.04 ms at 19200. The fastest exchange may not beat this by
        // more than 1%, and the median must stay less than 12 ms above it.
        double twoByteTimes = 2 * 10 * 1000.0 / baud;
        EXPECT_GE(ms.front(), twoByteTimes * 0.99) << baud;
        // Loose enough for a loaded machine, tight enough to catch replies sent on the machine's 50 ms tick.
        EXPECT_LT(ms[ms.size() / 2], twoByteTimes + 12.0) << baud << " median";
    }
    BoardProcess fast({"--no-timing"});
    RawLine line(fast.device());
    auto start = Clock::now();
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(line.exchange(0xFF), 0x55);
    // Without timing, the 30 exchanges must average below 15 ms, 450 ms in total.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(30 * 15));
}

TEST(BoardProgram, DownloadReadsBackAndAChecksumFaultSpoilsRecordK)
{
    BoardProcess board({"--no-timing"});
    RawLine line(board.device());
    line.send({0xFF});
    ASSERT_EQ(line.receive(), 0x55);
    line.send({0x03});
    ASSERT_EQ(line.receive(), 0x55);
    // A count, the address high byte first, then the data. The reply is the sum of these bytes:
    // 0x02 + 0x40 + 0x00 + 0x11 + 0x22 = 0x75.
    line.send({0x02, 0x40, 0x00, 0x11, 0x22}); // streamed without replies
    EXPECT_EQ(line.receive(), 0x75);
    EXPECT_EQ(line.trace({0xFF}), ">FF <55");
    EXPECT_EQ(board.control("get B16384"), "ok 17");
    EXPECT_EQ(line.trace({0xFF, 0x01, 0x40, 0x01}), ">FF <55 >01 <55 >40 <40 >01 <22");

    EXPECT_EQ(board.control("fault checksum 1"), "ok");
    // The replies are not compared here; this handshakes again and enters download mode for the
    // record to be spoilt.
    line.trace({0xFF, 0xFF, 0x03});
    line.send({0x01, 0x40, 0x10, 0x01});
    EXPECT_EQ(line.receive(), 0x53) << "0x52 + 1";
}

TEST(BoardProgram, UnplugHangsUpAndReplugGivesANewLine)
{
    BoardProcess board({"--no-timing"});
    RawLine line(board.linkPath());
    ASSERT_EQ(line.exchange(0xFF), 0x55);
    auto first = board.device();

    EXPECT_EQ(board.control("unplug"), "ok");
    auto start = Clock::now();
    EXPECT_EQ(line.receive(2000), std::nullopt);
    EXPECT_TRUE(line.hungUp());
    // The receive could wait 2000 ms, so an end within 500 ms shows that the hang-up itself woke
    // it.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(board.control("stats").find("plugged=0") != std::string::npos, true);

    auto answer = board.control("replug");
    ASSERT_EQ(answer.rfind("ok /dev/pts/", 0), 0u) << answer;
    auto second = answer.substr(3);
    EXPECT_NE(second, first);
    EXPECT_EQ(board.nextLine(), second) << "announced on standard output too";
    EXPECT_EQ(linkTarget(board.linkPath()), second);
    RawLine again(board.linkPath());
    EXPECT_EQ(again.trace({0xFF, 0x01, 0x00, 0x34}), ">FF <55 >01 <55 >00 <00 >34 <18") << "B52: 24 spindles";
}

TEST(BoardProgram, StateSurvivesARestart)
{
    TempFolder folder;
    auto state = folder.file("board.state");
    {
        BoardProcess board({"--state", state, "--spindles", "36"});
        EXPECT_EQ(board.control("set W1092 750"), "ok");
        EXPECT_EQ(board.control("get B52"), "ok 36");
        EXPECT_EQ(board.stop(), 0);
    }
    // The first board has ended and left its state behind. No --spindles is given now, so the 36
    // has to come from the file.
    BoardProcess board({"--state", state});
    EXPECT_EQ(board.control("get W1092"), "ok 750");
    EXPECT_EQ(board.control("get B52"), "ok 36") << "the saved machine keeps its spindles";
}

TEST(BoardProgram, TraceShowsTheBytesButNotThePasscode)
{
    BoardProcess board({"--trace", "--no-timing"});
    RawLine line(board.device());
    // Write 0x39 to W1298 (0x0512), then read it back.
    line.trace({0xFF, 0x02, 0x05, 0x12, 0x39, 0xFF, 0x01, 0x05, 0x12});
    EXPECT_EQ(board.control("get B1298"), "ok 57");
    // Stopping first lets the program finish its output before errors() is read.
    ASSERT_EQ(board.stop(), 0);
    auto trace = board.errors();
    EXPECT_NE(trace.find(">FF <55"), std::string::npos) << trace;
    EXPECT_NE(trace.find(">05 <05"), std::string::npos);
    EXPECT_NE(trace.find(">** <**"), std::string::npos);
    EXPECT_NE(trace.find(">12 <**"), std::string::npos);
    // 0x39 must not turn up anywhere in the error output, neither as the byte written, nor as its
    // echo, nor as the value read back.
    EXPECT_EQ(trace.find("39"), std::string::npos);
}

TEST(BoardProgram, IdleBoardSleeps)
{
    BoardProcess board;
    ASSERT_FALSE(board.device().empty());
    {
        RawLine host(board.device());
        ASSERT_EQ(host.exchange(0xFF), 0x55);
    } // the host has closed the line again: no hang-up to spin on
    // A second of idling costs a few wake-ups of the machine's clock, far below 5% of a core.
    auto before = board.cpuMilliseconds();
    auto start = Clock::now();
    RawLine line(board.device());
    EXPECT_EQ(line.receive(1000), std::nullopt);
    auto used = board.cpuMilliseconds() - before;
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // One twentieth is 5%: 1000 ms of waiting allows 50 ms of CPU time. The board's use is taken
    // as a difference, so its start-up is not counted.
    EXPECT_LE(used, elapsed / 20) << used << " ms of CPU in " << elapsed << " ms";
}

TEST(BoardProgram, HelpAndBadArguments)
{
    auto help = runBoard({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--control PATH"), std::string::npos);
    EXPECT_NE(help.out.find("unplug"), std::string::npos);
    EXPECT_EQ(runBoard({"--version"}).out, "kolven-board " KOLVEN_VERSION_TEXT "\n");
    // Status 2 stands for arguments the program does not accept; a state file or link it cannot
    // use gives 1.
    EXPECT_EQ(runBoard({"--baud", "4800"}).status, 2);
    TempFolder folder;
    auto bad = folder.file("not-a-state");
    {
        FILE* f = std::fopen(bad.c_str(), "w");
        std::fputs("junk", f);
        std::fclose(f);
    }
    EXPECT_EQ(runBoard({"--state", bad}).status, 1);
    EXPECT_EQ(runBoard({"--link", folder.path()}).status, 1) << "a folder is no link to replace";
}

// A state the board could not read or could not save is refused before the line is
// opened: a FIFO (which would hang the start), a folder, a file in a missing folder
// (whose memory would be lost at exit).
TEST(BoardProgram, StateThatCannotServeIsRefusedAtStart)
{
    TempFolder folder;
    const std::string fifo = folder.file("board.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {fifo, "kolven-board: Not a regular file: " + fifo + "\n"},
        {folder.path(), "kolven-board: Not a regular file: " + folder.path() + "\n"},
        {folder.file("gone/board.state"),
         "kolven-board: No folder for the state file " + folder.file("gone") + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The time limit catches a start that blocks, as opening a FIFO for reading does while
        // nothing has it open for writing.
        const auto start = Clock::now();
        auto r = runBoard({"--state", c.path, "--link", folder.file("line")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "") << "no line announced";
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    }
}

} // namespace
