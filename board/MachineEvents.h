#pragma once

#include "Random.h"

#include <cstdint>

namespace kolven::board {

// Mean seconds of running between two events of a kind (0: never).
struct EventRates {
    double jam = 150;
    double processorFault = 1200;
    double commError = 900;
    double qcSample = 45;
    double setupKeyOff = 240;
    double passcodeKeyOn = 300;
    double speedChange = 20;
};

// What happens around the machine now and then, drawn from its own seeded
// sequence: infeed jams, processor faults and network errors, Q.C. samples
// taken by the line, the operator's set-up and passcode key switches, and
// small changes of the line speed. Time moves only through step().
class MachineEvents {
public:
    // What one step brought; the states in between are asked for below.
    struct Happenings {
        bool jamStarted = false;
        bool jamCleared = false;
        std::uint8_t processorFault = 0; // a fault code, 0 for none
        std::uint8_t coCpuSlot = 0;      // the slot of a CO-CPU fault (codes below 40H)
        std::uint8_t commError = 0;      // a network error code, 0 for none
        int qcSample = 0;                // spindle whose can the line takes, 0 for none
        bool setupKeyTurned = false;
        bool passcodeKeyTurned = false;
    };

    MachineEvents(std::uint64_t seed, EventRates rates, int spindles);

    // Moves on by `ms` milliseconds of running.
    Happenings step(int ms);

    bool jammed() const { return m_jamEndsAt != 0; }
    bool setupKeyOn() const { return m_setupKeyOnAt == 0; }
    bool passcodeKeyOn() const { return m_passcodeKeyOffAt != 0; }
    // Share of the set speed the line asks for now: small drifts, and a dip while the infeed is jammed.
    double speedFactor() const { return m_drift * (jammed() ? kJamDip : 1.0); }

private:
    static constexpr double kJamDip = 0.8;

    std::uint64_t after(double meanSeconds);
    std::uint64_t between(int minMs, int maxMs);

    Random m_random;
    EventRates m_rates;
    int m_spindles;
    std::uint64_t m_now = 0;
    double m_drift = 1.0;

    std::uint64_t m_nextJam;
    std::uint64_t m_jamEndsAt = 0;
    std::uint64_t m_nextFault;
    std::uint64_t m_nextCommError;
    std::uint64_t m_nextQcSample;
    std::uint64_t m_nextSetupKeyOff;
    std::uint64_t m_setupKeyOnAt = 0;
    std::uint64_t m_nextPasscodeKey;
    std::uint64_t m_passcodeKeyOffAt = 0;
    std::uint64_t m_nextSpeedChange;
};

} // namespace kolven::board
