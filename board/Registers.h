#pragma once

#include <cstdint>

// Byte addresses of the controller registers the simulated board keeps.
// W = word (two bytes, low first), D = decimal-split double word, F = flag number.
namespace kolven::board::reg {

constexpr std::uint16_t SpindleCount = 52;      // B
constexpr std::uint16_t AlarmWord = 98;         // W, bit 0 jam, 1 can on mandrel, 2 timing signal
constexpr std::uint16_t SlotInputs = 100;       // W, slot 0-0
constexpr std::uint16_t SlotOutputs = 110;      // W, slot 0-1
constexpr std::uint16_t MachineSpeed = 112;     // W, cans per minute
constexpr std::uint16_t SlotSolenoids = 120;    // W, slot 0-2
constexpr std::uint16_t AnalogIn1 = 162;        // W, applicator 1 drive speed output
constexpr std::uint16_t AnalogIn2 = 164;        // W
constexpr std::uint16_t AnalogOut1 = 166;       // B
constexpr std::uint16_t AnalogOut2 = 167;       // B
constexpr std::uint16_t TimingChannels = 170;   // W, limit-switch channel outputs
constexpr std::uint16_t ResolverPosition = 180; // W
constexpr std::uint16_t ResolverRpm = 182;      // W
constexpr std::uint16_t ResolverPeriod = 184;   // W, milliseconds per turn
constexpr std::uint16_t ResolverScale = 186;    // W
constexpr std::uint16_t ResolverOffset = 188;   // W
constexpr std::uint16_t RollSpeed1 = 526;       // W, applicator roll RPM
constexpr std::uint16_t RollSpeed2 = 528;       // W
constexpr std::uint16_t TrippedSpindle = 599;   // B

// Set-up parameters.
constexpr std::uint16_t BadCanOnPosition = 830;   // W, degrees
constexpr std::uint16_t QcOnPosition = 832;       // W
constexpr std::uint16_t CanGatePosition = 834;    // W
constexpr std::uint16_t CansAtInfeedOpen = 1000;  // B
constexpr std::uint16_t RestartCansAppl1 = 1001;  // B
constexpr std::uint16_t RestartCansAppl2 = 1002;  // B
constexpr std::uint16_t CansPerMisload = 1003;    // B
constexpr std::uint16_t PinsToBlowoffPort = 1004; // W
constexpr std::uint16_t BadCanOnMs = 1006;        // B
constexpr std::uint16_t BadCanOffMs = 1007;       // B
constexpr std::uint16_t QcOnMs = 1008;            // B
constexpr std::uint16_t QcOffMs = 1009;           // B
constexpr std::uint16_t QcPortOffset = 1010;      // B
constexpr std::uint16_t TripOffset = 1011;        // B, spindle 1 trip offset
constexpr std::uint16_t ResetTrips = 1016;        // B, bit 0 held at 1 clears the trip counters
constexpr std::uint16_t CanfeedLowSpeed = 1092;   // W
constexpr std::uint16_t CanfeedHighSpeed = 1094;  // W
constexpr std::uint16_t RollCalibration = 1096;   // W, roll RPM at 10 V

// Counts.
constexpr std::uint16_t Trips = 1020;        // W per spindle, W1020 + 2 (s - 1)
constexpr std::uint16_t CurrentShift = 1100; // D good cans, then the blocks below
constexpr std::uint16_t LastShift = 1200;
constexpr std::uint16_t GoodCans = 0; // offsets inside a shift block
constexpr std::uint16_t Blowoffs = 4;
constexpr std::uint16_t Misloads = 8;
constexpr std::uint16_t RestartBlowoffs = 12;
constexpr std::uint16_t ManualBlowoffs = 16;
constexpr std::uint16_t QcBlowoffs = 20;
constexpr std::uint16_t ShiftTrips = 24;          // W per spindle from here
constexpr std::uint16_t ShiftBlockSize = 96;      // bytes 1100..1195 and 1200..1295
constexpr std::uint16_t Passcode = 1298;          // W
constexpr std::uint16_t LifetimeThousands = 1304; // D
constexpr std::uint16_t QcTarget = 2088;          // B

// Flags.
constexpr int CanSensorFlag = 17;
constexpr int PasscodeInputFlag = 18;
constexpr int QcFireFlag = 102;
constexpr int ZeroAllowedFlag = 119;
constexpr int EndOfShiftFlag = 137;
constexpr int QcArmFlag = 825;
constexpr int BadCanTestFlag = 830;
constexpr int ZeroResolverFlag = 831;

// Target board.
constexpr std::uint16_t Firmware = 8159;
constexpr std::uint16_t CoCpuSlot = 8175;
constexpr std::uint16_t FaultCode = 8176;
constexpr std::uint16_t LastFaultCode = 8177;
constexpr std::uint16_t LastCommError = 8178;
constexpr std::uint16_t CommError = 8179;
constexpr std::uint16_t NetworkAddress1 = 8180;
constexpr std::uint16_t DownloadMarker = 8181;
constexpr std::uint16_t NetworkAddress2 = 8191;
constexpr std::uint16_t ClockSecond = 43008;
constexpr std::uint16_t ClockMinute = 43010;
constexpr std::uint16_t ClockHour = 43012;
constexpr std::uint16_t ClockWeekday = 43014;
constexpr std::uint16_t ClockDay = 43015;
constexpr std::uint16_t ClockMonth = 43016;
constexpr std::uint16_t ClockYear = 43017;
constexpr std::uint16_t ProgramIdent = 61424; // 8 character codes
constexpr std::uint16_t ProgramChecksum = 61432;
constexpr std::uint16_t ProgramRevision = 61433;

// Byte that holds flag n, and its bit.
constexpr std::uint16_t flagByte(int n)
{
    return static_cast<std::uint16_t>(32 + n / 8);
}
constexpr int flagBit(int n)
{
    return n % 8;
}

} // namespace kolven::board::reg
