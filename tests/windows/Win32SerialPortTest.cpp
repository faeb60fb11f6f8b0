// The Win32 port on a real COM port: KOLVEN_TEST_COM names one with kolven-board
// behind it (tests/windows/wine-integration.sh sets COM5); without it the cases are
// skipped. The board speaks only when spoken to, so a read with nothing sent waits.
#include "link/Win32SerialPort.h"
#include "base/ProgramFolder.h"
#include "link/LinkProtocol.h"
#include "link/RSComm.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

class Win32SerialPortOverCom : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* com = std::getenv("KOLVEN_TEST_COM");
        if (!com || !*com)
            GTEST_SKIP() << "KOLVEN_TEST_COM names no COM port with kolven-board behind it";
        port.setDevicePath(com);
    }
    kolven::SystemClock clock;
    kolven::Win32SerialPort port;
};

long long msSince(Steady::time_point from)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - from).count();
}

TEST_F(Win32SerialPortOverCom, InterruptEndsAWaitAtOnceAndClearingItGivesTheLineBack)
{
    ASSERT_EQ(port.open(), std::nullopt);
    Steady::time_point interruptedAt{};
    long long waitedMs = 0;
    long long afterInterruptMs = -1;
    std::thread reader([&] {
        const auto started = Steady::now();
        EXPECT_EQ(port.readByte(kolven::Deadline(clock, 5s)), std::nullopt);
        waitedMs = msSince(started);
        afterInterruptMs = msSince(interruptedAt);
    });
    std::this_thread::sleep_for(300ms);
    interruptedAt = Steady::now();
    port.interrupt();
    reader.join();
    EXPECT_GE(waitedMs, 250);
    RecordProperty("interrupt_to_return_ms", static_cast<int>(afterInterruptMs));
    EXPECT_LT(afterInterruptMs, 50) << "the wait did not end at the interrupt";

    // Every read after it returns at once, until the interrupt is cleared.
    auto started = Steady::now();
    EXPECT_EQ(port.readByte(kolven::Deadline(clock, 2s)), std::nullopt);
    EXPECT_LT(msSince(started), 50);
    port.clearInterrupt();
    started = Steady::now();
    EXPECT_EQ(port.readByte(kolven::Deadline(clock, 300ms)), std::nullopt);
    EXPECT_GE(msSince(started), 290);
    EXPECT_LT(msSince(started), 800);

    // The line still works: the attention byte is answered.
    ASSERT_TRUE(port.writeByte(kolven::protocol::kAttention));
    EXPECT_EQ(port.readByte(kolven::Deadline(clock, 1s)), kolven::protocol::kAck);
    EXPECT_TRUE(port.isOpen());
    port.close();
}

// cancelWait() from another thread ends the link's work at once as a fault without a
// box; the next probe goes on line again.
TEST_F(Win32SerialPortOverCom, CancellingTheLinkEndsItsWaitAsAFault)
{
    kolven::test::TempFolder folder;
    const std::string previous = kolven::programFolder();
    kolven::setProgramFolder(folder.path());
    kolven::test::ScriptedPrompter prompter(clock);
    RSComm link(prompter, clock);
    link.OpenRSComm(port);
    ASSERT_TRUE(link.OnlineMode);

    Steady::time_point cancelledAt{};
    long long afterCancelMs = -1;
    std::thread linkThread([&] {
        while (!link.CommError)
            link.RSRead("W98");
        afterCancelMs = msSince(cancelledAt);
    });
    std::this_thread::sleep_for(300ms);
    cancelledAt = Steady::now();
    link.engine().cancelWait();
    linkThread.join();
    RecordProperty("cancel_to_return_ms", static_cast<int>(afterCancelMs));
    EXPECT_LT(afterCancelMs, 50);
    EXPECT_TRUE(prompter.prompts.empty()) << "no box: the wait was cancelled";
    EXPECT_TRUE(port.isOpen());

    link.OpenRSComm(port);
    EXPECT_TRUE(link.OnlineMode);
    EXPECT_FALSE(link.CommError);
    link.RSRead("W98");
    EXPECT_FALSE(link.CommError) << "the read after the new probe is answered";
    link.CloseRSComm();
    kolven::setProgramFolder(previous);
}

} // namespace
