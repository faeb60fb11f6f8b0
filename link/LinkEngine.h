#pragma once

#include "BoardStage.h"
#include "Clock.h"
#include "LinkProtocol.h"
#include "Prompter.h"
#include "SerialPort.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kolven {

// Why the last register access failed where no message box said so.
enum class AccessFault {
    None,
    Refused,   // an echo came back wrong: a read's address, or a write's bytes in both attempts
    LateReply, // replies came after the time-out, also in the repeat made once the link was in step
    LineLost,  // the port closed under the link (a hang-up, a pulled adapter) or was not open
};

// What the link tells everybody: on line, in a communication fault, and whether
// the fault came from a time-out that is still being answered. Atomic, because a
// window reads them while a job runs on the link's own thread.
struct LinkFlags {
    std::atomic<bool> OnlineMode = false;
    std::atomic<bool> CommError = false;
    std::atomic<bool> CommErrorAlert = false;
};

// A value as the board stores it, lowest byte first.
struct ValueBytes {
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    int count = 0;
};

// The bytes a register write puts at firstByte and on: what a recovery completes
// a broken-off write with.
struct ValueTarget {
    std::int32_t firstByte = 0;
    ValueBytes value;
};

// A byte the board may have stored where nobody asked for one. A reply that comes
// after the time-out can leave the board expecting a data byte at the end of the
// page of the address being written (the resent 0xFF taken for its low byte); the
// byte that brings it back in step is then stored there.
struct StrayByte {
    std::uint16_t address = 0;
    std::uint8_t value = 0;
    bool operator==(const StrayByte&) const = default;
};

// Optional line trace: called once per byte, '>' host to board, '<' board to host
// (kolven::traceToken writes it as ">FF" or "<55"). A secret byte comes with
// `hidden` set and the value 0: its value never leaves the link.
using LinkTrace = std::function<void(char direction, std::uint8_t value, bool hidden)>;

// The one owner of the serial port: every byte to and from the board passes here.
// It exchanges bytes with their waits and resends, makes the mode handshake, keeps
// the trace, holds the link for one caller at a time, and brings the link back in
// step after a late reply. Not re-entrant; every call runs on the caller's thread
// and blocks in the operating system while it waits for the line.
class LinkEngine {
public:
    LinkEngine(Prompter& prompter, Clock& clock);
    LinkEngine(const LinkEngine&) = delete;
    LinkEngine& operator=(const LinkEngine&) = delete;

    Prompter& prompter() const { return m_prompter; }
    Clock& clock() const { return m_clock; }
    LinkFlags& flags() { return m_flags; }
    const LinkFlags& flags() const { return m_flags; }

    void setTrace(LinkTrace trace) { m_trace = std::move(trace); }

    // The link is held: by a public call in progress (its boxes included) or by a
    // program transfer from its first step to its end.
    bool busy() const { return m_busy.load(); }
    // Takes the link; false (and nothing changes) when it is held already.
    bool hold();
    // Lets the link go again after hold().
    void release() { m_busy.store(false); }
    // Holds the link for the length of a scope; `acquired()` is false when the
    // link was held already, and then nothing is released at the end.
    class Guard {
    public:
        explicit Guard(LinkEngine& engine) : m_engine(engine), m_acquired(engine.hold()) {}
        ~Guard()
        {
            if (m_acquired)
                m_engine.release();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        bool acquired() const { return m_acquired; }

    private:
        LinkEngine& m_engine;
        bool m_acquired;
    };

    // Takes `port` as the link's port with the given number and settings, closing
    // whatever port was in use before (and `port` itself, when it is open).
    void attach(SerialPort& port, int number, const std::string& settings);
    // Closes `port` when it is open, without taking it as the link's port.
    static void abandon(SerialPort& port);
    bool attached() const { return m_port != nullptr; }
    // Opens the attached port; the reason when it cannot be opened (or none is attached).
    std::optional<PortError> open();
    // Greets the board on the open port, starting from nothing known about it: one
    // attention byte, brought back in step when its reply came late. CommError
    // tells whether the board answered.
    void probe();
    // Says goodbye to the board (unless faulted), closes the port and goes off line;
    // goes on whatever happens on the way.
    void closeLink();

    // The mode the board was last put into by a handshake.
    LinkMode mode() const { return m_mode; }
    // The board's mode is no longer known: the next access makes its handshake.
    void forgetMode() { m_mode = LinkMode::None; }

    // Sends one byte and returns its reply (protocol::kNoReply on a fault). A silent
    // board gets the byte resent as 0xFF after 1 s and twice after 2 s more, then the
    // "WARNING - Communication Error!" box asks Retry or Cancel; Cancel leaves
    // CommError set. With `noReply` nothing is awaited; with `flush` what has arrived
    // unread is discarded first. Nothing is sent while CommError is set.
    std::int16_t exchange(std::uint8_t value, bool noReply = false, bool flush = false);
    // Sends `bytes` without awaiting any reply (none is sent while CommError is set),
    // then waits at most `wait` for the one reply they earn. Empty when none came; a
    // port that closed meanwhile is a lost line.
    std::optional<std::uint8_t> streamAndAwait(std::span<const std::uint8_t> bytes, Duration wait);
    // Attention and `command` until the board acknowledges the mode, for 2 s at a
    // time; then the "Cannot Set PLC Mode" box asks Retry or Cancel. Cancel sets
    // CommError, goes off line and closes the link. False when the mode was not set.
    bool setMode(LinkMode mode, std::uint8_t command);

    // A reply came after its time-out: more replies may follow, and the bytes of the
    // access in progress must not be used.
    bool outOfStep() const { return m_outOfStep; }
    // Brings the link back in step: drains the late replies, completes the sequence
    // the board is in (with `target`'s bytes where a write was broken off), and makes
    // the next handshake check that its 0x55 has nothing after it.
    void regainStep(const ValueTarget* target);

    // The bytes of a secret (a passcode) stay out of the trace while this is set.
    void setSecret(bool secret) { m_secret = secret; }
    bool secret() const { return m_secret; }
    // The next byte sent, and its reply, show as "**" in the trace.
    void hideExchange(bool sent, bool reply)
    {
        m_hideSent = sent;
        m_hideReply = reply;
    }

    // Safe from any thread: the wait on the line in progress (and every one after
    // it, until the next probe) ends at once as a fault, as Cancel at the
    // communication box would end it; CommError is set.
    void cancelWait();
    // Safe from any thread: how long the link has been waiting for a reply that has
    // not come yet (its box, if it shows one, included); zero while it waits for none.
    Duration replyWaited() const;

    // The stray bytes noted since the last call, oldest first; the list is emptied.
    std::vector<StrayByte> takeStrayBytes();
    std::size_t strayCount() const { return m_strays.size(); }
    // Forgets the strays noted from index `from` on that lie in first .. first + count - 1:
    // a repeated write that went through has written over them.
    void forgetStrays(std::size_t from, int first, int count);

    AccessFault accessFault() const { return m_accessFault; }
    void setAccessFault(AccessFault fault) { m_accessFault = fault; }

private:
    std::int16_t lineLost();
    void noteStray(std::uint8_t value); // the byte about to go is stored unasked
    // A wait ended by cancelWait(): CommError set, the stage unknown.
    bool cancelled();
    void traceByte(char direction, std::uint8_t value);
    void drainLateReplies();
    bool lineStaysQuiet();
    std::optional<std::uint8_t> completionByte(const ValueTarget* target) const;
    Duration quietTime() const;

    Prompter& m_prompter;
    Clock& m_clock;
    LinkFlags m_flags;
    LinkTrace m_trace;
    std::atomic<SerialPort*> m_port = nullptr;
    std::atomic<bool> m_cancelled = false;
    // The clock's ticks at which the wait for a reply in progress began; kNotWaiting when none is.
    static constexpr Duration::rep kNotWaiting = std::numeric_limits<Duration::rep>::min();
    std::atomic<Duration::rep> m_waitingSince = kNotWaiting;
    // Marks a wait for a reply from its construction to its end; inside another, the outer one counts.
    class ReplyWait {
    public:
        ReplyWait(LinkEngine& engine, TimePoint since) : m_engine(engine), m_outer(engine.m_waitingSince.load())
        {
            if (m_outer == kNotWaiting)
                m_engine.m_waitingSince = since.time_since_epoch().count();
        }
        ~ReplyWait() { m_engine.m_waitingSince = m_outer; }
        ReplyWait(const ReplyWait&) = delete;
        ReplyWait& operator=(const ReplyWait&) = delete;

    private:
        LinkEngine& m_engine;
        Duration::rep m_outer;
    };
    std::atomic<bool> m_busy = false;
    bool m_secret = false;   // a secret write is in progress
    bool m_hideSent = false; // the byte of the current exchange is secret
    bool m_hideReply = false;
    LinkMode m_mode = LinkMode::None;
    AccessFault m_accessFault = AccessFault::None;

    BoardStage m_stage;                            // where the board stands, from the bytes sent
    bool m_outOfStep = false;                      // a reply came after a time-out: more may follow
    bool m_lateForeseen = false;                   // that reply was the one the stage model foresaw
    std::vector<BoardStage::Reply> m_lateExpected; // replies still owed for resent 0xFF bytes
    Duration m_lateWaited{};                       // how long that reply was waited for
    bool m_checkStep = false;                      // the next handshake makes sure nothing follows its 0x55
    std::vector<StrayByte> m_strays;               // bytes the board may have stored unasked
};

} // namespace kolven
