/*
 * Tests the machine model behind the board: its speed ramp, counts, resolver, clock and answers to
 * host commands. The host side writes bytes into BoardMemory with hostWrite, the model reacts to a
 * write at once or on the next advance, and results are read back from the same memory. Time moves
 * only when a test calls advance, and the wall clock is a plain variable, so runs do not depend on
 * real time. Tests of commands pause the model first, which keeps production from adding to the
 * counts.
 */
#include "board/MachineModel.h"
#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/LimitSwitch.h"
#include "board/Registers.h"

#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace kolven::board;

namespace {

// Writes arrive byte by byte, low byte first, as the host's protocol delivers them.
class Machine : public ::testing::Test {
protected:
    // The model is given a clock that reads wall anew at each call, so a test moves the time by
    // changing that variable.
    void make(MachineSettings s = quiet())
    {
        model = std::make_unique<MachineModel>(protocol, s);
        model->clock().setWallClock([this] { return wall; });
        model->loadFactoryValues();
    }
    // No chance events: counts follow the speed exactly.
    static MachineSettings quiet()
    {
        MachineSettings s;
        s.misloadsPerCan = 0;
        s.manualBlowoffsPerCan = 0;
        return s;
    }
    static MachineSettings withClock()
    {
        auto s = quiet();
        s.realTimeClock = true;
        return s;
    }
    void writeByte(std::uint16_t a, std::uint8_t v) { memory.hostWrite(a, v); }
    // Between the two writes the register holds a mixture, which the model has to bear: changing
    // 600 (0x0258) to 1500 (0x05DC) passes through 0x02DC = 732.
    void writeWord(std::uint16_t a, std::uint16_t v)
    {
        memory.hostWrite(a, static_cast<std::uint8_t>(v & 0xFF));
        memory.hostWrite(static_cast<std::uint16_t>(a + 1), static_cast<std::uint8_t>(v >> 8));
    }
    // Reads the byte first and changes one bit, because a flag shares its byte with seven others
    // that must keep their state.
    void writeBit(std::uint16_t a, int bit, bool on)
    {
        auto c = memory.byte(a);
        memory.hostWrite(a, static_cast<std::uint8_t>(on ? c | (1 << bit) : c & ~(1 << bit)));
    }
    void writeFlag(int n, bool on) { writeBit(reg::flagByte(n), reg::flagBit(n), on); }
    // One long advance, not many short ones; the model has to give the right counts over the whole
    // span.
    void seconds(int s) { model->advance(s * 1000); }
    std::uint32_t d(std::uint16_t a) const { return memory.dword(a); }

    // The order matters: the protocol works on memory, ls refers into the protocol, and the model,
    // declared last, is destroyed before what it uses.
    BoardMemory memory;
    BoardProtocol protocol{memory};
    LimitSwitch& ls = protocol.limitSwitch();
    std::time_t wall = 1049710830; // a fixed host clock
    std::unique_ptr<MachineModel> model;
};

TEST_F(Machine, StartsWithTheFactorySetUpAndAQuietBoard)
{
    auto s = quiet();
    s.passcode = 4321;
    make(s);
    struct {
        std::uint16_t address;
        unsigned value;
        char kind;
    } expected[] = {{1092, 600, 'W'}, {1094, 1000, 'W'}, {1096, 380, 'W'},  {1004, 32, 'W'},   {1003, 1, 'B'},
                    {1000, 12, 'B'},  {1001, 0, 'B'},    {1002, 0, 'B'},    {1010, 1, 'B'},    {1006, 15, 'B'},
                    {1007, 28, 'B'},  {1008, 15, 'B'},   {1009, 28, 'B'},   {830, 180, 'W'},   {832, 185, 'W'},
                    {834, 0, 'W'},    {1011, 0, 'B'},    {52, 24, 'B'},     {1298, 4321, 'W'}, {98, 0, 'W'},
                    {8175, 0, 'B'},   {8176, 0, 'B'},    {8177, 0, 'B'},    {8178, 0, 'B'},    {8179, 0, 'B'},
                    {186, 360, 'W'},  {1100, 0, 'D'},    {1304, 48213, 'D'}};
    // The kind letter picks the width of the read, so a word is checked with its high byte and not
    // just the byte at its address.
    for (const auto& e : expected) {
        unsigned v = e.kind == 'W' ? memory.word(e.address) : e.kind == 'D' ? d(e.address) : memory.byte(e.address);
        EXPECT_EQ(v, e.value) << e.kind << e.address;
    }
    EXPECT_GT(memory.byte(reg::Firmware), 0);
    EXPECT_GE(memory.byte(reg::NetworkAddress1), 1);
    EXPECT_LE(memory.byte(reg::NetworkAddress1), 32);
    // Every ident byte is either 0 or printable ASCII, so the host can show it as text.
    for (int i = 0; i < 8; ++i) {
        auto c = memory.byte(static_cast<std::uint16_t>(reg::ProgramIdent + i));
        EXPECT_TRUE(c == 0 || (c > 31 && c < 127)) << i;
    }
}

TEST_F(Machine, SpeedRampsAndCanfeedWaitsForTheLowSpeedThreshold)
{
    make();
    // The factory ramp is 300 cpm per second: 300 after one second, and the threshold of 600 after
    // two.
    seconds(1);
    EXPECT_EQ(memory.word(reg::MachineSpeed), 300);
    EXPECT_FALSE(model->canfeed());
    EXPECT_EQ(d(1100), 0u);
    EXPECT_EQ(d(1112), 0u);

    seconds(1); // 600 cpm reached: the infeed opens and its first cans go off
    EXPECT_TRUE(model->canfeed());
    EXPECT_EQ(d(1112), 12u);
    EXPECT_EQ(d(1104), 12u);

    // The ramp averages 900 cpm, or 15 cans a second, which gives the 30 cans of its two seconds.
    seconds(12); // 600..1200 over 2 s (30 cans), then 10 s at 1200 (200 cans)
    EXPECT_EQ(memory.word(reg::MachineSpeed), 1200);
    EXPECT_NEAR(d(1100), 230, 2);

    writeWord(reg::CanfeedLowSpeed, 1500); // above the running speed: no canfeed
    seconds(1);
    auto good = d(1100);
    // An open infeed would add 100 cans in these five seconds, so an unchanged count proves it
    // closed.
    seconds(5);
    EXPECT_FALSE(model->canfeed());
    EXPECT_EQ(d(1100), good);

    writeWord(reg::CanfeedLowSpeed, 600);
    seconds(1);
    EXPECT_TRUE(model->canfeed());
    EXPECT_EQ(d(1112), 24u) << "a restart blows off the infeed cans again";
    EXPECT_GT(d(1100), good);
}

TEST_F(Machine, CountsUseTheDecimalSplit)
{
    auto s = quiet();
    // Such a steep ramp reaches the set speed practically at once, so cans are simply speed times
    // time.
    s.rampCpmPerSecond = 1000000;
    s.setSpeedCpm = 1200;
    make(s);
    // Starts just below 10000 to force a carry. The low word holds the count modulo 10000 and the
    // next word the ten thousands, so 9990 + 1200 = 11190 is stored as 1190 and 1. A plain binary
    // double word would fail here.
    memory.setDword(1100, 9990);
    memory.setDword(reg::LifetimeThousands, 9999);
    seconds(60); // 1200 good cans
    EXPECT_NEAR(d(1100), 11190, 1);
    EXPECT_EQ(memory.word(1102), 1);
    EXPECT_NEAR(memory.word(1100), 1190, 1);
    EXPECT_EQ(d(reg::LifetimeThousands), 10000u);
    EXPECT_EQ(memory.word(reg::LifetimeThousands), 0);
    EXPECT_EQ(memory.word(reg::LifetimeThousands + 2), 1);
}

TEST_F(Machine, ResolverTurnsOncePerCanAndTheLimitSwitchFollowsIt)
{
    auto s = quiet();
    s.rampCpmPerSecond = 1000000;
    s.setSpeedCpm = 600;
    make(s);
    // At 600 cpm a can takes 100 ms, which is also the period the resolver reports, so 50 ms turn
    // it by 180 degrees.
    model->advance(50); // half a can
    EXPECT_NEAR(memory.word(reg::ResolverPosition), 180, 1);
    bool moved = false;
    std::uint16_t last = memory.word(reg::ResolverPosition);
    for (int i = 0; i < 40; ++i) {
        // 30 ms are 108 degrees. A step of 100 ms would make a full turn and the position would
        // seem to stand still.
        model->advance(30);
        auto p = memory.word(reg::ResolverPosition);
        EXPECT_LT(p, 360);
        EXPECT_EQ(ls.position(), p);
        moved = moved || p != last;
        last = p;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(memory.word(reg::ResolverRpm), 600);
    EXPECT_EQ(memory.word(reg::ResolverPeriod), 100);
    EXPECT_EQ(memory.word(reg::ResolverScale), 360);
}

TEST_F(Machine, RollSpeedsFollowTheMachineAndTheRollCalibration)
{
    auto s = quiet();
    s.rampCpmPerSecond = 1000000;
    s.setSpeedCpm = 1000; // half the drive's full scale
    make(s);
    model->advance(100);
    // Half of the full scale reads as about 2048 counts on the analog input.
    EXPECT_NEAR(memory.word(reg::AnalogIn1), 2048, 10);
    EXPECT_NEAR(memory.word(reg::RollSpeed1), 190, 2);
    EXPECT_NEAR(memory.word(reg::RollSpeed2), 187, 2);
    // Roll speed is the calibration times the share of full speed: 500 * 0.5 = 250.
    writeWord(reg::RollCalibration, 500);
    model->advance(100);
    EXPECT_NEAR(memory.word(reg::RollSpeed1), 250, 2);
    model->setSpeedTarget(0);
    model->advance(100);
    EXPECT_EQ(memory.word(reg::RollSpeed1), 0);
    EXPECT_EQ(memory.word(reg::AnalogIn2), 0);
}

// A QC target is a spindle number from 1 up to the number of spindles, or one of the two numbers
// above it for blanket and mandrel. With 24 spindles 1 to 26 count, while 0 and 27 do not.
struct QcCase {
    int spindles;
    int target;
    bool counted;
};
// Lets a failing case be printed in words instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const QcCase& c)
{
    return out << c.spindles << " spindles, target " << c.target;
}

class QcBlowoff : public Machine, public ::testing::WithParamInterface<QcCase> {};

TEST_P(QcBlowoff, CountsSpindleBlanketOrMandrelAndClearsTheFlags)
{
    auto s = quiet();
    s.spindles = GetParam().spindles;
    make(s);
    model->setPaused(true);
    writeByte(reg::QcTarget, static_cast<std::uint8_t>(GetParam().target));
    // Arming alone must not count anything; it is the fire flag that triggers the blowoff.
    writeFlag(reg::QcArmFlag, true);
    EXPECT_EQ(d(1120), 0u) << "armed only";
    writeFlag(reg::QcFireFlag, true);
    unsigned n = GetParam().counted ? 1 : 0;
    EXPECT_EQ(d(1120), n);
    EXPECT_EQ(d(1104), n);
    EXPECT_EQ(model->qcBlowoffs(GetParam().target), n);
    // Both flags go back to 0 for a refused target as well, so the host can start the next request
    // from a known state.
    EXPECT_FALSE(memory.flag(reg::QcArmFlag));
    EXPECT_FALSE(memory.flag(reg::QcFireFlag));
    EXPECT_EQ(memory.byte(reg::QcTarget), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(Machine, QcBlowoff,
                         ::testing::Values(QcCase{24, 1, true}, QcCase{24, 24, true}, QcCase{24, 25, true},
                                           QcCase{24, 26, true}, QcCase{24, 27, false}, QcCase{24, 0, false},
                                           QcCase{36, 36, true}, QcCase{36, 37, true}, QcCase{36, 38, true},
                                           QcCase{36, 39, false}),
                         [](const auto& info) {
                             // Test names have to be unique and made of letters, digits or
                             // underscores, as in Spindles24Target27.
                             return "Spindles" + std::to_string(info.param.spindles) + "Target" +
                                    std::to_string(info.param.target);
                         });

TEST_F(Machine, FireWithoutArmingDoesNothing)
{
    make();
    writeFlag(reg::QcFireFlag, true);
    EXPECT_EQ(d(1120), 0u);
    // The fire flag is cleared even though it had no effect, so it cannot go off later when the
    // arm flag is set.
    EXPECT_FALSE(memory.flag(reg::QcFireFlag));
}

TEST_F(Machine, BadCanTestTripsTheSpindleAtTheSensor)
{
    make();
    model->setPaused(true);
    // One misload now costs three cans, in the misload count D1108 and in the total D1104 alike,
    // but it is a single trip of the spindle.
    writeByte(reg::CansPerMisload, 3);
    writeFlag(reg::BadCanTestFlag, true);
    EXPECT_FALSE(memory.flag(reg::BadCanTestFlag));
    EXPECT_EQ(d(1108), 3u);
    EXPECT_EQ(d(1104), 3u);
    EXPECT_EQ(memory.byte(reg::TrippedSpindle), 1);
    EXPECT_EQ(memory.word(1020), 1);
    EXPECT_EQ(memory.word(1124), 1);

    // Trip counters are words starting at W1020 for spindle 1, so spindle 1 + 5 = 6 is counted at
    // 1020 + 2 * 5 = 1030. The offset changes the number that is reported, not the cans blown off.
    writeByte(reg::TripOffset, 5); // the same spindle is now reported as #6
    writeFlag(reg::BadCanTestFlag, true);
    EXPECT_EQ(memory.byte(reg::TrippedSpindle), 6);
    EXPECT_EQ(memory.word(1030), 1);
    EXPECT_EQ(d(1108), 6u);
}

TEST_F(Machine, ZeroResolverOnlyWhenAllowed)
{
    auto s = quiet();
    s.setSpeedCpm = 600;
    s.rampCpmPerSecond = 1000000;
    make(s);
    // 40 ms at 600 cpm leave the shaft near 144 degrees, clear of 0, so that zeroing has something
    // to do.
    model->advance(40);
    model->setPaused(true);
    ASSERT_NE(memory.word(reg::ResolverPosition), 0);

    // Set directly in the memory, as this is the state of a key and not a command of the host.
    memory.setFlag(reg::ZeroAllowedFlag, false);
    auto before = memory.word(reg::ResolverPosition);
    writeFlag(reg::ZeroResolverFlag, true);
    EXPECT_FALSE(memory.flag(reg::ZeroResolverFlag));
    EXPECT_EQ(memory.word(reg::ResolverPosition), before);

    memory.setFlag(reg::ZeroAllowedFlag, true);
    writeFlag(reg::ZeroResolverFlag, true);
    EXPECT_FALSE(memory.flag(reg::ZeroResolverFlag));
    EXPECT_EQ(memory.word(reg::ResolverPosition), 0);
    EXPECT_EQ(ls.position(), 0);
    // Zeroing does not move the shaft: the position it had becomes the offset, and raw less offset
    // is then 0.
    EXPECT_EQ(memory.word(reg::ResolverOffset), before);
}

TEST_F(Machine, EndOfShiftMovesTheCurrentShiftToTheLastOnTheRisingEdge)
{
    make();
    model->setPaused(true);
    // These direct writes fill the shift block without waking the model, so the flag below is what
    // moves it. Each current-shift register lies 100 below its counterpart of the last shift.
    memory.setDword(1100, 123456);
    memory.setDword(1104, 77);
    memory.setDword(1108, 5);
    memory.setDword(1112, 12);
    memory.setDword(1116, 3);
    memory.setDword(1120, 2);
    memory.setWord(1124 + 2 * 3, 9);
    // Spindle counts are words from 1124, so spindle 36 lies at 1124 + 2 * 35 = 1194, and the
    // block ends before 1196.
    memory.setWord(1194, 4); // spindle 36
    // An old value of the last shift, which must be replaced and not added to.
    memory.setDword(1200, 999);
    memory.setWord(1020, 8);

    writeFlag(reg::EndOfShiftFlag, true);
    EXPECT_EQ(d(1200), 123456u);
    EXPECT_EQ(d(1204), 77u);
    EXPECT_EQ(d(1208), 5u);
    EXPECT_EQ(d(1212), 12u);
    EXPECT_EQ(d(1216), 3u);
    EXPECT_EQ(d(1220), 2u);
    EXPECT_EQ(memory.word(1224 + 2 * 3), 9);
    EXPECT_EQ(memory.word(1294), 4);
    for (std::uint16_t a = 1100; a < 1196; ++a)
        ASSERT_EQ(memory.byte(a), 0) << a;
    EXPECT_EQ(d(1304), 48213u) << "lifetime stays";
    EXPECT_EQ(memory.word(1020), 8) << "trips per spindle stay";

    // A new value in the current shift would show up in D1200 if the held flag moved the block a
    // second time.
    memory.setDword(1100, 5);
    writeFlag(reg::EndOfShiftFlag, true); // still held
    model->advance(1000);
    EXPECT_EQ(d(1200), 123456u);
    // The flag has to be seen at 0 before a 1 counts as a new edge.
    writeFlag(reg::EndOfShiftFlag, false);
    writeFlag(reg::EndOfShiftFlag, true);
    EXPECT_EQ(d(1200), 5u);
}

// Unlike end of shift, this bit works by its level: as long as it is on, a new trip leaves the
// counters and the tripped spindle at 0. W1090 is the counter of spindle 36.
TEST_F(Machine, ResetTripsHeldKeepsTheTripCountersAtZero)
{
    make();
    model->setPaused(true);
    memory.setWord(1020, 7);
    memory.setWord(1090, 3);
    memory.setByte(reg::TrippedSpindle, 4);
    writeBit(reg::ResetTrips, 0, true);
    EXPECT_EQ(memory.word(1020), 0);
    EXPECT_EQ(memory.word(1090), 0);
    EXPECT_EQ(memory.byte(reg::TrippedSpindle), 0);

    writeFlag(reg::BadCanTestFlag, true);
    model->advance(100);
    EXPECT_EQ(memory.word(1020), 0);
    EXPECT_EQ(memory.byte(reg::TrippedSpindle), 0);

    // Once the bit is off the next trip counts from 1, so trips made while it was held are not
    // caught up.
    writeBit(reg::ResetTrips, 0, false);
    writeFlag(reg::BadCanTestFlag, true);
    EXPECT_EQ(memory.word(1020), 1);
    EXPECT_EQ(memory.byte(reg::TrippedSpindle), 1);
}

TEST_F(Machine, RunningMachineTripsButRaisesNoAlarmOrFaultByItself)
{
    auto s = quiet();
    s.misloadsPerCan = 0.02;
    s.manualBlowoffsPerCan = 0.005;
    make(s);
    // About 2300 cans pass in this time, near 46 misloads at 0.02 per can, so more than 10 is a
    // bound that leaves ample room.
    seconds(120);
    unsigned trips = 0;
    for (std::uint16_t i = 0; i < 24; ++i)
        trips += memory.word(static_cast<std::uint16_t>(1020 + 2 * i));
    EXPECT_GT(trips, 10u);
    EXPECT_EQ(d(1108), trips) << "one can per misload";
    // The total is the sum of its four causes: misloads, restarts, manual and QC blowoffs.
    EXPECT_EQ(d(1104), d(1108) + d(1112) + d(1116) + d(1120));
    EXPECT_GT(d(1116), 0u);
    EXPECT_GE(memory.byte(reg::TrippedSpindle), 1);
    EXPECT_LE(memory.byte(reg::TrippedSpindle), 24);
    EXPECT_EQ(memory.word(reg::AlarmWord), 0);
    for (std::uint16_t a = 8175; a <= 8179; ++a)
        EXPECT_EQ(memory.byte(a), 0) << a;

    // The model does not write over an alarm word that it did not raise itself.
    memory.hostWrite(reg::AlarmWord, 5);
    seconds(1);
    EXPECT_EQ(memory.word(reg::AlarmWord), 5);
}

TEST_F(Machine, SameSeedSameRun)
{
    auto s = quiet();
    s.misloadsPerCan = 0.05;
    // The twin needs its own memory and protocol, or the two machines would work on the same
    // registers.
    BoardMemory other;
    BoardProtocol otherProtocol{other};
    make(s);
    MachineModel twin(otherProtocol, s);
    // Both models read the same wall variable, so the clock cannot make them differ.
    twin.clock().setWallClock([this] { return wall; });
    twin.loadFactoryValues();
    for (int i = 0; i < 100; ++i) {
        model->advance(137);
        twin.advance(137);
    }
    EXPECT_TRUE(memory.bytes() == other.bytes());

    s.seed = 2;
    BoardMemory third;
    BoardProtocol thirdProtocol{third};
    MachineModel stranger(thirdProtocol, s);
    stranger.clock().setWallClock([this] { return wall; });
    stranger.loadFactoryValues();
    stranger.advance(13700);
    EXPECT_FALSE(memory.bytes() == third.bytes());
}

TEST_F(Machine, PauseFreezesTheMachineButNotTheClock)
{
    make(withClock());
    // Paused in the middle of the ramp, where a machine that went on running would be at a
    // different speed within the first second.
    seconds(3); // ramping: 900 of 1200
    auto speed = memory.word(reg::MachineSpeed);
    auto position = memory.word(reg::ResolverPosition);
    auto io = memory.word(reg::SlotInputs);
    model->setPaused(true);
    // The wall moves by 3 s and the model by 5, so the second shown tells which of them the clock
    // follows.
    wall += 3;
    seconds(5);
    EXPECT_EQ(memory.word(reg::MachineSpeed), speed);
    EXPECT_EQ(memory.word(reg::ResolverPosition), position);
    EXPECT_EQ(memory.word(reg::SlotInputs), io);
    std::tm tm{};
    localtime_r(&wall, &tm);
    EXPECT_EQ(memory.byte(reg::ClockSecond), tm.tm_sec);
    model->setPaused(false);
    seconds(1);
    EXPECT_NE(memory.word(reg::MachineSpeed), speed);
}

TEST_F(Machine, ClockTicksWithTheHostAndKeepsAWrittenTime)
{
    make(withClock());
    std::tm tm{};
    localtime_r(&wall, &tm);
    model->advance(10);
    EXPECT_EQ(memory.byte(reg::ClockSecond), tm.tm_sec);
    EXPECT_EQ(memory.byte(reg::ClockMinute), tm.tm_min);
    EXPECT_EQ(memory.byte(reg::ClockHour), tm.tm_hour);
    EXPECT_EQ(memory.byte(reg::ClockDay), tm.tm_mday);
    EXPECT_EQ(memory.byte(reg::ClockMonth), tm.tm_mon + 1);
    EXPECT_EQ(memory.byte(reg::ClockYear), tm.tm_year % 100);

    // Five hours off the host's hour, wrapped at 24, so the written hour cannot agree with the
    // host's by chance.
    int hour = (tm.tm_hour + 5) % 24;
    writeByte(reg::ClockHour, static_cast<std::uint8_t>(hour));
    writeByte(reg::ClockMinute, 7);
    EXPECT_EQ(memory.byte(reg::ClockHour), hour);
    EXPECT_EQ(memory.byte(reg::ClockMinute), 7);
    // The board keeps the written time as a distance from the host's clock: a minute later 7 has
    // become 8, while the seconds, which were not written, still match the host's.
    wall += 60;
    model->advance(10);
    EXPECT_EQ(memory.byte(reg::ClockHour), hour);
    EXPECT_EQ(memory.byte(reg::ClockMinute), 8);
    EXPECT_EQ(memory.byte(reg::ClockSecond), tm.tm_sec);
}

TEST_F(Machine, DateWrittenFieldByFieldDoesNotRollOverOnTheWay)
{
    make(withClock());
    auto date = [this] {
        return std::to_string(memory.byte(reg::ClockDay)) + "." + std::to_string(memory.byte(reg::ClockMonth)) + "." +
               std::to_string(memory.byte(reg::ClockYear));
    };
    // The host writes month, day and year in this order.
    writeByte(reg::ClockMonth, 3);
    writeByte(reg::ClockDay, 31);
    writeByte(reg::ClockYear, 3);
    EXPECT_EQ(date(), "31.3.3");
    // If this passing 31 April were turned into 1 May, the day written next would give 15.5.3.
    writeByte(reg::ClockMonth, 4); // 31 April does not exist
    writeByte(reg::ClockDay, 15);
    writeByte(reg::ClockYear, 3);
    EXPECT_EQ(date(), "15.4.3");
    model->advance(10);
    EXPECT_EQ(date(), "15.4.3");

    writeByte(reg::ClockYear, 4);
    writeByte(reg::ClockMonth, 2);
    // A day past the end of the month is held at its last day, so 30 becomes 29 in February of
    // year 4.
    writeByte(reg::ClockDay, 30);
    EXPECT_EQ(date(), "29.2.4") << "a leap year's February";
}

TEST_F(Machine, TimingSetUpMovesTheTimingChannels)
{
    auto s = quiet();
    s.setSpeedCpm = 0; // standing at raw position 0
    make(s);
    writeWord(reg::BadCanOnPosition, 90);
    writeWord(reg::ResolverOffset, 265); // position (0 - 265) mod 360 = 95
    model->advance(10);
    EXPECT_EQ(memory.word(reg::ResolverPosition), 95);
    EXPECT_TRUE(memory.word(reg::TimingChannels) & (1u << 4));
    // The new on position lies beyond 95, so the channel goes off although the shaft has not
    // moved.
    writeWord(reg::BadCanOnPosition, 180);
    model->advance(10);
    EXPECT_FALSE(memory.word(reg::TimingChannels) & (1u << 4));
}

TEST_F(Machine, OffsetWrittenWhilePausedShowsAtOnce)
{
    make();
    model->setPaused(true);
    auto raw = ls.rawPosition();
    writeWord(reg::ResolverOffset, 10);
    model->advance(10);
    // Adding 350 is the same as subtracting 10 modulo 360 and keeps the left side from going
    // negative.
    EXPECT_EQ(memory.word(reg::ResolverPosition), (raw + 350) % 360);
    EXPECT_EQ(ls.position(), memory.word(reg::ResolverPosition));
}

TEST_F(Machine, StateFromAnEarlierRunIsKept)
{
    make();
    seconds(30);
    memory.setWord(reg::ResolverOffset, 40);
    auto good = d(1100);
    model.reset();
    // A new protocol brings a new limit switch that knows nothing of the old run, so the 40 it
    // reports must come from the memory when the model is constructed. The fixture's ls still
    // belongs to the old protocol and would not show this.
    BoardProtocol fresh{memory};
    MachineModel again(fresh, quiet()); // no factory values: memory as saved
    EXPECT_EQ(d(1100), good);
    EXPECT_EQ(fresh.limitSwitch().offset(), 40);
}

} // namespace
