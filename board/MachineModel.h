#pragma once

#include "BoardMemory.h"
#include "BoardProgram.h"
#include "BoardProtocol.h"
#include "LimitSwitch.h"
#include "MachineEvents.h"
#include "Random.h"
#include "RealTimeClock.h"
#include "ValueLatch.h"

#include <cstdint>
#include <map>
#include <optional>

namespace kolven::board {

struct MachineSettings {
    int spindles = 24;      // 24 or 36
    std::uint64_t seed = 1; // the same seed and the same calls give the same run
    int setSpeedCpm = 1200; // speed the machine ramps to
    int rampCpmPerSecond = 300;
    int maxSpeedCpm = 2000; // drive speed output at 10 V
    double misloadsPerCan = 1.0 / 1500.0;
    double manualBlowoffsPerCan = 1.0 / 50000.0;
    std::uint16_t passcode = 0; // factory value of W1298
    // The real-time clock of the boards that have one, in B43008..B43017; without it those bytes are plain memory.
    bool realTimeClock = false;
    // Jams, faults, Q.C. samples, key switches and speed changes (MachineEvents).
    bool events = false;
    EventRates eventRates;
    int shiftMinutes = 0; // a shift ends by itself after this many minutes of running; 0: only when commanded
};

// The decorating machine and the controller's user program behind the board,
// over the board's memory. Time moves only through advance(), in steps of
// 10 ms, so a test drives it exactly; commands written by the host act at once,
// and what changes between two steps (the resolver and what follows it) is
// worked out at the moment the host reads it.
//
// The user program stands, with the outputs off, while the board is in program
// mode and while the processor is faulted (B8176 not 0); it starts again when the
// board leaves program mode or the fault is cleared.
class MachineModel final : public BoardProgram {
public:
    // Runs behind `protocol`, on its memory and its limit-switch function.
    MachineModel(BoardProtocol& protocol, MachineSettings settings);
    ~MachineModel() override;
    MachineModel(const MachineModel&) = delete;
    MachineModel& operator=(const MachineModel&) = delete;

    // Puts the factory set-up, identity and board registers into memory.
    void loadFactoryValues();
    // Moves the simulated time on by `ms` milliseconds (remainders carry over).
    void advance(int ms) { advanceMicroseconds(static_cast<std::int64_t>(ms) * 1000); }
    void advanceMicroseconds(std::int64_t us);

    // A paused machine stands where it is; commands still act.
    void setPaused(bool paused) { m_paused = paused; }
    bool paused() const { return m_paused; }
    // The speed the machine ramps to (0 stops it).
    void setSpeedTarget(int cpm) { m_target = cpm < 0 ? 0 : cpm; }
    int speedTarget() const { return m_target; }
    double speed() const { return m_speed; }
    bool canfeed() const { return m_canfeed; }
    int spindles() const { return m_settings.spindles; }
    std::uint64_t elapsedMs() const { return m_timeMs; }
    bool inProgramMode() const { return m_programMode; }
    // The processor is faulted: a fault code stands in B8176.
    bool faulted() const;

    // BoardProgram
    std::uint8_t readByte(std::uint16_t address) override;
    void updateLimitSwitch() override { sample(); }
    void setProgramMode(bool on) override;

    RealTimeClock& clock() { return m_clock; }
    // Q.C. blow-offs fired since start for a target number (spindle, spindles+1, spindles+2).
    std::uint64_t qcBlowoffs(int target) const;

private:
    bool running() const { return !m_programMode && !faulted(); }
    void onHostWrite(std::uint16_t address, std::uint8_t value);
    void step();
    void halt();
    void runEvents(int dt);
    void move(int dt);
    void sample();
    void feedCan();
    void serveQcBlowoff();
    void fireQcBlowoff(int target);
    void badCanTest();
    void zeroResolver();
    void endOfShift();
    void resetTrips();
    void trip(int spindle);
    void addCount(std::uint16_t address, std::uint32_t n);
    void updateTimingChannels();
    void publish();
    void publishResolver();
    bool pulsing(std::uint64_t until) const { return m_timeMs < until; }

    BoardProtocol& m_protocol;
    BoardMemory& m_memory;
    LimitSwitch& m_limitSwitch;
    MachineSettings m_settings;
    RealTimeClock m_clock;
    Random m_random;
    std::optional<MachineEvents> m_events;

    bool m_paused = false;
    bool m_programMode = false;
    bool m_halted = false; // stood still with the outputs off since the program stopped
    int m_target;
    double m_speed = 0;
    bool m_canfeed = false;
    double m_canPhase = 0;   // fraction of the next can
    double m_revolution = 0; // resolver turns once per can
    int m_spindleAtSensor = 0;
    int m_lifetimeCans = 0; // good cans below the next thousand
    bool m_endOfShiftSeen = false;
    std::uint64_t m_timeMs = 0;
    std::int64_t m_pendingUs = 0; // time since the last step
    std::uint64_t m_shiftMs = 0;
    ValueLatch m_latch;
    std::uint8_t m_lastBlowoffKind = 0;
    bool m_lastCanGood = false;

    // Output pulses, as end times on the simulated clock.
    std::uint64_t m_badCanSolenoidUntil = 0;
    std::uint64_t m_qcSolenoidUntil = 0;
    std::uint64_t m_tripCamUntil = 0;
    std::uint64_t m_manualInputUntil = 0;
    std::uint64_t m_endOfShiftInputUntil = 0;
    std::uint64_t m_blowoffClockUntil = 0;
    std::uint64_t m_testModeUntil = 0;
    std::uint64_t m_alarmResetUntil = 0;
    int m_tripCam = 0;

    std::map<int, std::uint64_t> m_qcByTarget;
};

} // namespace kolven::board
