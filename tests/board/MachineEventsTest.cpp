/*
 * Runs a whole board under chance events and checks what they leave in the registers the host
 * reads. Each test sets the rates of the event kinds it wants, advances the board in short steps
 * and watches the memory for alarms, faults, key inputs and counts. Events come from a seeded
 * generator, so a test can wait for one with runUntil and still behave the same on every run. The
 * last test needs no chance events and checks the timed end of a shift.
 */
#include "BoardTestSupport.h"

#include "board/Registers.h"

#include <gtest/gtest.h>
#include <set>

using namespace kolven::board;
using boardtest::RunningBoard;

namespace {

// Only the events of the kinds given, frequent enough for a short run.
MachineSettings eventsOnly(EventRates rates, std::uint64_t seed = 5)
{
    auto s = boardtest::steadyMachine();
    s.rampCpmPerSecond = 300;
    s.events = true;
    s.eventRates = rates;
    s.seed = seed;
    return s;
}

// Zeros have to be spelled out, since a default EventRates has every kind switched on.
EventRates none()
{
    return EventRates{0, 0, 0, 0, 0, 0, 0};
}

// The offset counts from the start of the shift block, so the same constants also serve the last
// shift with reg::LastShift.
std::uint32_t shiftCount(const BoardMemory& m, std::uint16_t offset)
{
    return m.dword(static_cast<std::uint16_t>(reg::CurrentShift + offset));
}

bool inputOn(const BoardMemory& m, int bit)
{
    return m.word(reg::SlotInputs) & (1u << bit);
}

// Runs in 100 ms steps until `done` holds, at most `limit` seconds; false when it never did.
bool runUntil(RunningBoard& b, const std::function<bool()>& done, double limit = 1800)
{
    for (double t = 0; t < limit; t += 0.1) {
        b.seconds(0.1);
        if (done())
            return true;
    }
    return false;
}

TEST(Events, InfeedJamRaisesTheAlarmDipsTheSpeedAndBlowsOffTheRestart)
{
    auto rates = none();
    rates.jam = 60;
    RunningBoard b(eventsOnly(rates));
    // Ten seconds are enough to reach the set speed at 300 cpm per second, so the speed taken
    // below is the running speed and not a point on the ramp.
    b.seconds(10);
    ASSERT_EQ(b.memory.word(reg::AlarmWord), 0);
    auto speed = b.memory.word(reg::MachineSpeed);

    ASSERT_TRUE(runUntil(b, [&] { return b.memory.word(reg::AlarmWord) != 0; }));
    EXPECT_EQ(b.memory.word(reg::AlarmWord), 1) << "infeed track jam";
    // Both counts are taken after the alarm has come up, so cans made before the jam do not
    // disturb the comparisons.
    auto restarts = shiftCount(b.memory, reg::RestartBlowoffs);
    auto good = shiftCount(b.memory, reg::GoodCans);
    b.seconds(1);
    EXPECT_FALSE(b.machine.canfeed());
    EXPECT_EQ(shiftCount(b.memory, reg::GoodCans), good) << "no cans while the infeed is jammed";
    EXPECT_LT(b.memory.word(reg::MachineSpeed), speed - 200);
    EXPECT_TRUE(b.memory.word(reg::SlotOutputs) & (1u << 5)) << "alarm data bit 0 to the line";

    // The reset input is a short pulse that may come and go before the wait ends, so it is
    // remembered at every step and looked at once more afterwards.
    bool alarmReset = false;
    ASSERT_TRUE(runUntil(
        b,
        [&] {
            alarmReset = alarmReset || inputOn(b.memory, 6);
            return b.memory.word(reg::AlarmWord) == 0 && b.machine.canfeed();
        },
        20));
    b.seconds(0.2);
    alarmReset = alarmReset || inputOn(b.memory, 6);
    EXPECT_TRUE(alarmReset);
    // The restart after the jam blows off the 12 infeed cans, as any opening of the infeed does.
    EXPECT_EQ(shiftCount(b.memory, reg::RestartBlowoffs), restarts + 12);
    b.seconds(5);
    EXPECT_NEAR(b.memory.word(reg::MachineSpeed), speed, 3);
}

TEST(Events, ProcessorFaultStopsTheMachineUntilTheHostResetsTheFaults)
{
    auto rates = none();
    rates.processorFault = 60;
    RunningBoard b(eventsOnly(rates));
    b.seconds(10);
    ASSERT_TRUE(runUntil(b, [&] { return b.memory.byte(reg::FaultCode) != 0; }));
    auto code = b.memory.byte(reg::FaultCode);
    EXPECT_EQ(b.memory.byte(reg::LastFaultCode), code);
    // Codes below 0x40 belong to a CO-CPU and come with a slot of 1 or more; the others leave the
    // slot at 0.
    if (code < 0x40)
        EXPECT_GE(b.memory.byte(reg::CoCpuSlot), 1) << "a CO-CPU fault names its slot";
    else
        EXPECT_EQ(b.memory.byte(reg::CoCpuSlot), 0);
    auto good = shiftCount(b.memory, reg::GoodCans);
    b.seconds(5);
    EXPECT_EQ(b.memory.word(reg::MachineSpeed), 0);
    EXPECT_EQ(b.memory.word(reg::SlotOutputs), 0);
    EXPECT_EQ(shiftCount(b.memory, reg::GoodCans), good);

    // "Reset Faults": last and current comm error, last fault, then the current fault.
    for (auto address : {reg::LastCommError, reg::CommError, reg::LastFaultCode}) {
        b.writeByte(address, 0);
        b.seconds(1);
        EXPECT_EQ(b.memory.word(reg::MachineSpeed), 0) << "still faulted after clearing " << address;
    }
    // This write is the one that releases the machine, so it comes last; the loop above shows that
    // clearing the other three bytes is not enough.
    b.writeByte(reg::FaultCode, 0);
    b.seconds(5);
    // The slot is not written by the test, so after a CO-CPU fault its 0 has to come from the
    // machine.
    for (std::uint16_t a = reg::CoCpuSlot; a <= reg::CommError; ++a)
        EXPECT_EQ(b.memory.byte(a), 0) << a;
    EXPECT_GT(b.memory.word(reg::MachineSpeed), 1000) << "the board runs again";
    EXPECT_GT(shiftCount(b.memory, reg::GoodCans), good);
}

TEST(Events, QcSamplesKeySwitchesNetworkErrorsAndSpeedChanges)
{
    EventRates rates = none();
    rates.commError = 120;
    rates.qcSample = 20;
    rates.setupKeyOff = 60;
    rates.passcodeKeyOn = 60;
    rates.speedChange = 10;
    RunningBoard b(eventsOnly(rates));
    // Lets the ramp finish first; otherwise its speeds would enter the set and break the lower
    // bound of 1100.
    b.seconds(10);
    // Keys and inputs go on and off during the run, so each is latched here once it has been seen.
    bool testMode = false, setupKeyOff = false, setupKeyBack = false, passcodeKeyOn = false;
    std::set<int> speeds;
    for (int i = 0; i < 6000; ++i) { // ten minutes
        b.seconds(0.1);
        testMode = testMode || inputOn(b.memory, 2);
        bool setupKey = b.memory.flag(reg::ZeroAllowedFlag);
        EXPECT_EQ(setupKey, inputOn(b.memory, 15)) << "the set-up enable input is the key";
        setupKeyBack = setupKeyBack || (setupKeyOff && setupKey);
        setupKeyOff = setupKeyOff || !setupKey;
        passcodeKeyOn = passcodeKeyOn || b.memory.flag(reg::PasscodeInputFlag);
        speeds.insert(b.memory.word(reg::MachineSpeed));
    }
    EXPECT_GT(shiftCount(b.memory, reg::QcBlowoffs), 5u);
    // In this run the total is made up of QC samples and restarts alone.
    EXPECT_EQ(shiftCount(b.memory, reg::Blowoffs),
              shiftCount(b.memory, reg::QcBlowoffs) + shiftCount(b.memory, reg::RestartBlowoffs));
    EXPECT_TRUE(testMode);
    EXPECT_TRUE(setupKeyOff) << "Zero Resolver is not allowed while the set-up key is off";
    EXPECT_TRUE(setupKeyBack);
    EXPECT_TRUE(passcodeKeyOn);
    EXPECT_NE(b.memory.byte(reg::CommError), 0);
    EXPECT_EQ(b.memory.byte(reg::LastCommError), b.memory.byte(reg::CommError));
    EXPECT_EQ(b.memory.byte(reg::FaultCode), 0) << "a network error does not stop the processor";
    EXPECT_GT(speeds.size(), 20u);
    EXPECT_GE(*speeds.begin(), 1100) << "small changes only";
    EXPECT_LE(*speeds.rbegin(), 1200);
}

TEST(Events, SameSeedSameEvents)
{
    EventRates rates; // every kind, at the rates of a real run
    RunningBoard one(eventsOnly(rates, 9));
    RunningBoard two(eventsOnly(rates, 9));
    RunningBoard other(eventsOnly(rates, 10));
    for (int i = 0; i < 1200; ++i) { // twenty minutes
        one.seconds(1);
        two.seconds(1);
        other.seconds(1);
    }
    // The whole memory is compared, so a difference in any register counts, not just one in the
    // event registers.
    EXPECT_TRUE(one.memory.bytes() == two.memory.bytes());
    EXPECT_FALSE(one.memory.bytes() == other.memory.bytes());
}

TEST(Events, ShiftEndsByItselfEveryShiftMinutes)
{
    auto s = boardtest::steadyMachine(1200);
    s.shiftMinutes = 2;
    RunningBoard b(s);
    // A shift of two minutes ends at 120 s: 119.9 s is just short of it and 0.2 s more steps over.
    b.seconds(119.9);
    EXPECT_EQ(b.memory.dword(reg::LastShift + reg::GoodCans), 0u);
    b.seconds(0.2);
    auto last = b.memory.dword(reg::LastShift + reg::GoodCans);
    // 1200 cans a minute for two minutes. The new shift has run about 0.1 s by now, some two cans,
    // hence the small bound below.
    EXPECT_NEAR(last, 2400, 2);
    EXPECT_LT(shiftCount(b.memory, reg::GoodCans), 10u);
    EXPECT_TRUE(inputOn(b.memory, 3)) << "end of shift input";

    b.machine.setPaused(true); // a paused machine's shift stands too
    b.seconds(300);
    b.machine.setPaused(false);
    // The second shift had already run 0.1 s before the pause, so this makes 119.1 s and the next
    // 1.2 s passes 120. Had the 300 s of pause counted, the shift would have ended long before.
    b.seconds(119);
    EXPECT_EQ(b.memory.dword(reg::LastShift + reg::GoodCans), last);
    b.seconds(1.2);
    EXPECT_NEAR(b.memory.dword(reg::LastShift + reg::GoodCans), 2400, 2);
}

} // namespace
