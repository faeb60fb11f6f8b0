/*
 * Draws a due time for each kind of event and, as step() moves the time on, reports those reached
 * and draws the next. Jams and key switches last a while: a non-zero end time is itself the state
 * that jammed() and the key queries read. All draws share one random sequence, so their order
 * decides what a given seed brings.
 */
#include "MachineEvents.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace kolven::board {

namespace {
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// Codes of the board's fault and network error lists that a running machine may meet.
constexpr std::uint8_t kProcessorFaults[] = {0x04, 0x45, 0x46, 0x4E, 0x51, 0x58};
constexpr std::uint8_t kCommErrors[] = {0x01, 0x02, 0x0A, 0x0D};
constexpr int kCoCpuSlots = 4;
} // namespace

// The constant gives the events a sequence apart from another generator started with the same
// seed. At least one spindle is kept because step() takes a remainder by the count.
MachineEvents::MachineEvents(std::uint64_t seed, EventRates rates, int spindles)
    : m_random(seed ^ 0x6576656E7473ull), m_rates(rates), m_spindles(spindles < 1 ? 1 : spindles)
{
    m_nextJam = after(m_rates.jam);
    m_nextFault = after(m_rates.processorFault);
    m_nextCommError = after(m_rates.commError);
    m_nextQcSample = after(m_rates.qcSample);
    m_nextSetupKeyOff = after(m_rates.setupKeyOff);
    m_nextPasscodeKey = after(m_rates.passcodeKeyOn);
    m_nextSpeedChange = after(m_rates.speedChange);
}

std::uint64_t MachineEvents::after(double meanSeconds)
{
    if (meanSeconds <= 0)
        return kNever;
    // Exponential waiting time: events of a kind come at random, meanSeconds apart on average.
    double wait = -std::log(1.0 - m_random.uniform()) * meanSeconds * 1000.0;
    // A draw of 0.5 with a mean of 150 s gives 103972 ms. The added 1 puts even a zero wait after
    // the present moment.
    return m_now + static_cast<std::uint64_t>(std::llround(wait)) + 1;
}

std::uint64_t MachineEvents::between(int minMs, int maxMs)
{
    return m_now + static_cast<std::uint64_t>(minMs) +
           static_cast<std::uint64_t>(m_random.uniform() * static_cast<double>(maxMs - minMs));
}

MachineEvents::Happenings MachineEvents::step(int ms)
{
    Happenings h;
    if (ms <= 0)
        return h;
    m_now += static_cast<std::uint64_t>(ms);

    // The next jam is drawn only once this one has ended, so jams never overlap, and one step
    // brings either a start or an end.
    if (jammed() && m_now >= m_jamEndsAt) {
        m_jamEndsAt = 0;
        h.jamCleared = true;
        m_nextJam = after(m_rates.jam);
    } else if (!jammed() && m_now >= m_nextJam) {
        m_jamEndsAt = between(2000, 8000);
        h.jamStarted = true;
    }

    // This switch is on at the start and the time stored is when it comes back on; the passcode
    // switch below works the other way round.
    if (!setupKeyOn() && m_now >= m_setupKeyOnAt) {
        m_setupKeyOnAt = 0;
        h.setupKeyTurned = true;
        m_nextSetupKeyOff = after(m_rates.setupKeyOff);
    } else if (setupKeyOn() && m_now >= m_nextSetupKeyOff) {
        m_setupKeyOnAt = between(20000, 90000);
        h.setupKeyTurned = true;
    }

    if (passcodeKeyOn() && m_now >= m_passcodeKeyOffAt) {
        m_passcodeKeyOffAt = 0;
        h.passcodeKeyTurned = true;
        m_nextPasscodeKey = after(m_rates.passcodeKeyOn);
    } else if (!passcodeKeyOn() && m_now >= m_nextPasscodeKey) {
        m_passcodeKeyOffAt = between(5000, 30000);
        h.passcodeKeyTurned = true;
    }

    if (m_now >= m_nextFault) {
        h.processorFault = kProcessorFaults[m_random.next() % std::size(kProcessorFaults)];
        // Of the codes listed only 0x04 is below 0x40, so only it gets a slot, from 1 to 4.
        if (h.processorFault < 0x40)
            h.coCpuSlot = static_cast<std::uint8_t>(1 + m_random.next() % kCoCpuSlots);
        m_nextFault = after(m_rates.processorFault);
    }
    if (m_now >= m_nextCommError) {
        h.commError = kCommErrors[m_random.next() % std::size(kCommErrors)];
        m_nextCommError = after(m_rates.commError);
    }
    if (m_now >= m_nextQcSample) {
        h.qcSample = 1 + static_cast<int>(m_random.next() % static_cast<std::uint64_t>(m_spindles));
        m_nextQcSample = after(m_rates.qcSample);
    }
    if (m_now >= m_nextSpeedChange) {
        // A new drift between 0.97 and 1.03 replaces the old one, so drifts do not add up.
        m_drift = 0.97 + 0.06 * m_random.uniform();
        m_nextSpeedChange = after(m_rates.speedChange);
    }
    return h;
}

} // namespace kolven::board
