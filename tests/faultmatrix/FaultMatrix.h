#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "tests/support/ScriptedPrompter.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RSComm;

namespace kolven::test {

// What goes wrong on the line, from the reply to one chosen host byte on.
enum class Fault {
    None,
    Silent,         // the board stops answering; the link's boxes are answered Cancel
    PulledAndBack,  // the board stops answering and is back when the link's box asks: Retry
    WrongEchoOnce,  // that one reply is corrupted
    WrongEchoTwice, // that reply and the one at the next occurrence of the trigger
    Hold900,        // that reply comes 0.9 s late
    Hold1100,       // that reply comes 1.1 s late
    HangUp,         // the cable is pulled: the port reports a hang-up at its next access
};

QString faultName(Fault fault);

// Injects a fault into the reply to the host byte that follows the
// `occurrence`-th host byte of value `after` (counted from arm()). The board
// answers a byte as the link sends it, so the fault is set up one byte ahead.
// Holds the link's trace for its lifetime.
class FaultInjector {
public:
    FaultInjector(RSComm& link, board::BoardProtocol& board, board::InProcessPort& port, ScriptedPrompter& prompter);
    ~FaultInjector();
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    // `after` -1 counts every host byte; `when`, if given, must hold for a byte to count.
    void arm(Fault fault, int after, int occurrence = 1, std::function<bool()> when = {});
    // Sets the fault at once: it hits the next reply.
    void injectNow(Fault fault);
    // How often the fault was set up.
    int fired() const { return m_fired; }
    // Host bytes sent since arm().
    int hostBytes() const { return m_hostBytes; }

private:
    void apply(Fault fault);

    RSComm& m_link;
    board::BoardProtocol& m_board;
    board::InProcessPort& m_port;
    ScriptedPrompter& m_prompter;
    Fault m_fault = Fault::None;
    int m_after = -1;
    int m_occurrence = 1;
    std::function<bool()> m_when;
    int m_seen = 0;
    int m_fired = 0;
    int m_hostBytes = 0;
};

using Memory = std::array<std::uint8_t, 65536>;

// The bytes of `after` that differ from `before`, as "addr=hh" in address order.
QString memoryChanges(const Memory& before, const Memory& after);
// `before` with the bytes of a W (two bytes) or B value set, as the board stores them.
void putWord(Memory& memory, int address, int value);

// The boxes shown, one "title: text" each, with CR and LF written as | .
QStringList boxes(const ScriptedPrompter& prompter);

inline constexpr const char* kCommTitle = "WARNING - Communication Error!";

// The longest a job may hold the window on the fake clock: the 5 s to the link's
// box, and after Retry the wait for the replies a board that came back still owes.
inline constexpr std::chrono::milliseconds kLongestJob{12500};

} // namespace kolven::test

Q_DECLARE_METATYPE(kolven::test::Fault)
