/*
 * Runs the production link and serial port against a real board process over a pseudo-terminal.
 * The fixture's start() brings up the board, points the program folder at a temporary one and
 * opens the link; a test then works through RSRead and RSWrite and compares with what the board
 * reports on its control channel. That second channel also injects the faults: spoilt echoes,
 * delayed replies and a pulled cable.
 */
#include "tests/support/BoardProcess.h"
#include "tests/support/ControlClient.h"

#include "base/ProgramFolder.h"
#include "link/Clock.h"
#include "link/PosixSerialPort.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "link/TraceToken.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace kolven::test;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Notes each dialog and answers Cancel at once, so no test waits for a user and a test can require
// that none was shown.
class RecordingPrompter final : public kolven::Prompter {
public:
    kolven::Answer ask(const std::string& title, const std::string& text, kolven::Buttons, kolven::Icon) override
    {
        shown.push_back(title + ": " + text);
        return kolven::Answer::Cancel;
    }
    std::vector<std::string> shown;
};

double threadCpuMs()
{
    // RUSAGE_THREAD counts the calling thread alone, so both readings must be taken on the thread
    // that waits in RSRead; the helper thread's polling stays out of the figure.
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// RSComm and the production serial port against kolven-board on a pty, with
// the program folder (and its Support/RSPort.cfg) in a temporary folder.
class LinkOverPty : public ::testing::Test {
protected:
    void start(std::vector<std::string> arguments, const char* settings = nullptr)
    {
        board = std::make_unique<BoardProcess>(std::move(arguments));
        // A failed ASSERT here leaves start() but not the test, so each test checks OnlineMode
        // next.
        ASSERT_FALSE(board->device().empty()) << board->errors();
        kolven::setProgramFolder(folder.path());
        if (settings) {
            ::mkdir(folder.file("Support").c_str(), 0700);
            std::ofstream(folder.file("Support/RSPort.cfg")) << settings;
        }
        port.setDevicePath(board->linkPath());
        link.OpenRSComm(port);
    }
    void TearDown() override
    {
        link.CloseRSComm();
        kolven::setProgramFolder(".");
    }

    // Members are destroyed in reverse order: link goes first, while the port, prompter and clock
    // it works with still exist.
    TempFolder folder;
    std::unique_ptr<BoardProcess> board;
    kolven::SystemClock clock;
    RecordingPrompter prompter;
    kolven::PosixSerialPort port;
    RSComm link{prompter, clock};
};

TEST_F(LinkOverPty, ReadsAndWritesTheRunningMachine)
{
    start({"--baud", "9600"});
    ASSERT_TRUE(link.OnlineMode);
    EXPECT_EQ(link.RSRead("W1092"), "600");
    EXPECT_EQ(link.RSRead("B52"), "24");
    EXPECT_EQ(link.RSRead("D1304"), "48213");
    link.RSWrite("W1092", "750");
    EXPECT_EQ(board->control("get W1092"), "ok 750");
    EXPECT_EQ(link.RSRead("W1092"), "750");

    EXPECT_EQ(board->control("set D1100 123456"), "ok");
    EXPECT_EQ(link.RSRead("D1100"), "123456");
    link.RSWrite("F137", "1");
    link.RSWrite("F137", "0");
    EXPECT_EQ(link.RSRead("D1200"), "123456") << "end of shift moved the count";

    // The machine is halted so that the position cannot move on between the two reads compared.
    EXPECT_EQ(board->control("pause"), "ok");
    EXPECT_EQ(link.PLSPos(), link.RSRead("W180"));
    EXPECT_EQ(link.PLSScaleFactor(), "360");
    EXPECT_FALSE(link.CommError);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(LinkOverPty, WorksAt19200)
{
    // The board's rate and the one in the settings file must agree.
    start({"--baud", "19200"}, "1,19200\r\n");
    ASSERT_TRUE(link.OnlineMode);
    auto begin = Clock::now();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(link.RSRead("W1094"), "1000");
    // 4 exchanges a word read, about 1.04 ms each at 19200; a board answering on its 50 ms tick would take 25 ms each.
    EXPECT_LT(Clock::now() - begin, 20 * 4 * 18ms);
    // The limits for the 80 exchanges are 80 ms and 1440 ms; at 25 ms each they would take 2000
    // ms.
    EXPECT_GE(Clock::now() - begin, 20 * 4 * 1ms);
}

TEST_F(LinkOverPty, WrongEchoInjectedThroughTheControlChannel)
{
    start({"--no-timing"});
    ASSERT_TRUE(link.OnlineMode);
    link.RSWrite("W1094", "1100"); // the link is in write mode now: the next reply is an address echo
    std::string trace;
    link.setTrace([&](char direction, std::uint8_t value, bool hidden) {
        trace += (trace.empty() ? "" : " ") + kolven::traceToken(direction, value, hidden);
    });
    EXPECT_EQ(board->control("fault echo 1"), "ok");
    link.RSWrite("W1094", "1200"); // 0x04B0 at 0x0446
    // The hook writes to a local string, so it is taken off before that string goes and before the
    // reads below add to it.
    link.setTrace(nullptr);
    EXPECT_FALSE(link.CommError);
    EXPECT_EQ(board->control("get W1094"), "ok 1200") << "the repeated write went through";
    EXPECT_EQ(trace.substr(0, 7), ">04 <5E") << "the high address echo came back spoilt: " << trace;
    // Low byte first: 0xB0 goes to 0x0446 and 0x04 to 0x0447.
    const std::string repeat = ">02 <55 >04 <04 >46 <46 >B0 <B0 >04 <04 >47 <47 >04 <04";
    ASSERT_GE(trace.size(), repeat.size()) << trace;
    EXPECT_EQ(trace.substr(trace.size() - repeat.size()), repeat) << "a new handshake and the whole write: " << trace;

    EXPECT_EQ(link.RSRead("W1094"), "1200"); // in read mode: the next byte is an address echo
    EXPECT_EQ(board->control("fault echo 1"), "ok");
    EXPECT_EQ(link.RSRead("W1096"), "0") << "a spoilt address echo ends the read";
    EXPECT_EQ(link.RSRead("W1096"), "380") << "the next read makes a new handshake";
    EXPECT_FALSE(link.CommError);
    EXPECT_NE(board->control("stats").find("faults=2"), std::string::npos);
}

TEST_F(LinkOverPty, PulledCableMidReadFaultsTheLinkAtOnce)
{
    start({"--baud", "9600"});
    ASSERT_TRUE(link.OnlineMode);
    // The board holds its replies back, so the read is surely waiting when the cable goes.
    EXPECT_EQ(board->control("fault delay 3000"), "ok");
    std::thread puller([this] {
        ControlClient control(board->controlPath());
        auto deadline = Clock::now() + 5s;
        while (Clock::now() < deadline) {
            auto stats = control.ask("stats");
            // A count of 0 or 1 covers at most the probe. The space after the number keeps
            // bytes_in=10 from passing for 1.
            if (stats.find("bytes_in=1 ") == std::string::npos && stats.find("bytes_in=0 ") == std::string::npos)
                break; // the read has started
            std::this_thread::sleep_for(5ms);
        }
        control.ask("unplug");
    });
    auto started = Clock::now();
    auto cpuBefore = threadCpuMs();
    // A failed read gives "0", so the value alone does not tell a fault; CommError below does.
    EXPECT_EQ(link.RSRead("W98"), "0");
    auto took = Clock::now() - started;
    auto cpu = threadCpuMs() - cpuBefore;
    puller.join();
    EXPECT_LT(took, 1s) << "no time-out sequence on a dead line";
    EXPECT_LT(cpu, 50.0) << "no spinning while waiting";
    EXPECT_TRUE(link.CommError);
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.front();
    EXPECT_FALSE(port.isOpen());

    // Plugged in again: going on line works as before.
    ASSERT_EQ(board->control("replug").rfind("ok ", 0), 0u);
    // Clears the 3000 ms delay, which would otherwise hold back the answer to the new probe.
    EXPECT_EQ(board->control("fault none"), "ok");
    link.OpenRSComm(port);
    EXPECT_TRUE(link.OnlineMode);
    EXPECT_EQ(link.RSRead("W1092"), "600");
}

} // namespace
