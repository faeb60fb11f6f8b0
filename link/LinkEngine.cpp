/*
 * Carries bytes between host and board and turns silence, a closed port or a cancel into a fault.
 * Single bytes go through exchange(), which updates the stage model, waits for the reply and
 * resends on a time-out; setMode(), probe() and closeLink() are built on it. A fault sets
 * CommError, and from then on exchange() sends nothing until the flag is cleared, as probe() does.
 * A reply that follows a time-out is still returned but sets m_outOfStep, so callers must check
 * that before they use the value.
 */
#include "LinkEngine.h"

#include <chrono>

namespace kolven {

namespace {

using namespace std::chrono_literals;

using protocol::kAck;
using protocol::kAttention;
using protocol::kNoReply;
constexpr auto kFirstWait = 1000ms;
constexpr auto kRetryWait = 2000ms;
constexpr auto kModeWait = 2000ms;

const char* const kCommTitle = "WARNING - Communication Error!";

} // namespace

LinkEngine::LinkEngine(Prompter& prompter, Clock& clock) : m_prompter(prompter), m_clock(clock) {}

bool LinkEngine::hold()
{
    bool expected = false;
    // Test and set are one atomic step, so two threads cannot both take the link.
    return m_busy.compare_exchange_strong(expected, true);
}

void LinkEngine::attach(SerialPort& port, int number, const std::string& settings)
{
    if (m_port && m_port.load() != &port && m_port.load()->isOpen())
        m_port.load()->close();
    // The port is left closed with its new number and settings; open() has to follow.
    if (port.isOpen())
        port.close();
    port.setPortNumber(number);
    port.setSettings(settings);
    m_port = &port;
}

void LinkEngine::abandon(SerialPort& port)
{
    if (port.isOpen())
        port.close();
}

std::optional<PortError> LinkEngine::open()
{
    if (!m_port)
        return systemError(0, "No port is set up.");
    auto error = m_port.load()->open();
    // Bytes that arrived before now answer nothing the link has sent.
    if (!error)
        m_port.load()->flushInput();
    return error;
}

void LinkEngine::cancelWait()
{
    // The flag goes up before the interrupt, so that a read that ends early finds it set;
    // otherwise exchange() could take it for a plain early end and read again.
    m_cancelled = true;
    if (SerialPort* port = m_port.load())
        port->interrupt();
}

Duration LinkEngine::replyWaited() const
{
    // Read once: the link's own thread may change it between the test and the subtraction.
    const Duration::rep since = m_waitingSince;
    if (since == kNotWaiting)
        return Duration::zero();
    return m_clock.now() - TimePoint(Duration(since));
}

bool LinkEngine::cancelled()
{
    if (!m_cancelled)
        return false;
    // m_cancelled itself stays set, so later waits end as well until probe() clears it.
    m_mode = LinkMode::None;
    m_flags.CommError = true;
    m_stage.forget();
    m_outOfStep = false;
    return true;
}

void LinkEngine::noteStray(std::uint8_t value)
{
    // Only in this stage does the board store the next byte, so this must run before
    // m_stage.take() moves the model on.
    if (m_stage.stage() == BoardStage::Stage::WriteData)
        m_strays.push_back({m_stage.address(), value});
}

std::vector<StrayByte> LinkEngine::takeStrayBytes()
{
    std::vector<StrayByte> out;
    out.swap(m_strays);
    return out;
}

void LinkEngine::forgetStrays(std::size_t from, int first, int count)
{
    std::erase_if(m_strays, [&, i = std::size_t{0}](const StrayByte& stray) mutable {
        const bool noted = i++ >= from;
        return noted && stray.address >= first && stray.address < first + count;
    });
}

void LinkEngine::probe()
{
    // A port must be attached. The old cancel and CommError go first: the one would end the new
    // wait at once, the other would keep exchange() from sending.
    m_cancelled = false;
    m_port.load()->clearInterrupt();
    m_mode = LinkMode::None;
    m_flags.CommError = false;
    m_stage.forget();
    m_outOfStep = false;
    m_checkStep = false;
    exchange(kAttention, false, false);
    if (m_outOfStep)
        regainStep(nullptr);
}

void LinkEngine::traceByte(char direction, std::uint8_t value)
{
    const bool hidden = direction == '<' ? m_hideReply : m_hideSent;
    if (m_trace)
        m_trace(direction, hidden ? 0 : value, hidden);
}

std::int16_t LinkEngine::lineLost()
{
    m_mode = LinkMode::None;
    m_flags.CommError = true;
    // A closed port is no time-out, so the alert flag is taken down. The return value lets
    // exchange() pass the fault straight on.
    m_flags.CommErrorAlert = false;
    m_accessFault = AccessFault::LineLost;
    m_stage.forget();
    m_outOfStep = false;
    return kNoReply;
}

std::int16_t LinkEngine::exchange(std::uint8_t Value, bool NoReply, bool Flush)
{
    if (m_flags.CommError)
        return kNoReply;
    if (Flush && m_port && m_port.load()->isOpen())
        m_port.load()->flushInput();

    if (!m_port || !m_port.load()->isOpen())
        return lineLost();
    // Kept from before the byte is sent, because take() moves the stage on and replied() needs
    // both sides. take() itself runs only after a successful write, so the model counts no byte
    // that failed to go out.
    const auto before = m_stage.stage();
    if (!m_port.load()->writeByte(Value))
        return lineLost();
    const auto expected = m_stage.take(Value);
    traceByte('>', Value);
    m_flags.CommErrorAlert = false;
    if (NoReply)
        return 0;

    Deadline deadline(m_clock, kFirstWait);
    // The moment the deadline was started, worked out from its end so that both rest on the same
    // clock reading.
    const TimePoint sentAt = deadline.at() - kFirstWait;
    const ReplyWait waiting(*this, sentAt);
    int retries = 0;
    bool timedOut = false;
    // What the board answers to each resent attention byte, in order.
    std::vector<BoardStage::Reply> resent;
    for (;;) {
        if (auto reply = m_port.load()->readByte(deadline)) {
            traceByte('<', *reply);
            m_flags.CommErrorAlert = false;
            if (timedOut) {
                // The board was slow, not gone: the replies to the resent bytes are still on their way.
                m_outOfStep = true;
                // Holds only if no reply was flushed unread and this one fits the original byte;
                // drainLateReplies() then checks the replies to the resent bytes in the same way.
                m_lateForeseen = m_lateForeseen && expected.matches(*reply);
                m_lateExpected = std::move(resent);
                m_lateWaited = m_clock.now() - sentAt;
            } else {
                m_stage.replied(before, Value, expected, static_cast<std::uint8_t>(*reply));
            }
            return *reply;
        }
        // An empty read has several causes. A closed port and a cancel are ruled out first, and an
        // early end with time left just reads again.
        if (!m_port.load()->isOpen())
            return lineLost();
        if (cancelled())
            return kNoReply;
        if (!deadline.passed())
            continue;

        if (!timedOut)
            m_lateForeseen = true;
        timedOut = true;
        m_mode = LinkMode::None;
        m_flags.CommError = true;
        m_flags.CommErrorAlert = true;
        // With a silent board, 0xFF goes out at 1 s and 3 s, and the third time-out brings the box
        // at 5 s. The new deadline starts before the box opens, so the time the box is shown
        // counts against it.
        deadline = Deadline(m_clock, kRetryWait);
        if (++retries >= 3) {
            Answer answer = m_prompter.ask(kCommTitle,
                                           "Cannot Communicate with Target Board.\r"
                                           "Verify RS-232 Cable is Connected Between\r"
                                           "COMM Port and PROG Port.",
                                           Buttons::RetryCancel, Icon::Critical);
            if (answer != Answer::Retry) {
                m_flags.CommError = true;
                return kNoReply;
            }
            // A reply that arrives after Retry is a recovery, as after a resynchronisation.
            retries = 0;
            m_flags.CommError = false;
            continue;
        }
        m_flags.CommError = false;
        // A reply that slipped in since the wait ended is thrown away with the rest: the
        // stage model can no longer tell which byte the next reply answers.
        if (m_port.load()->bytesWaiting() > 0)
            m_lateForeseen = false;
        m_port.load()->flushInput();
        noteStray(kAttention);
        if (!m_port.load()->writeByte(kAttention))
            return lineLost();
        resent.push_back(m_stage.take(kAttention));
        bool hidden = m_hideSent;
        // The resent attention byte is no secret, so it is traced openly even when the byte it
        // stands in for was hidden.
        m_hideSent = false;
        traceByte('>', kAttention);
        m_hideSent = hidden;
    }
}

std::optional<std::uint8_t> LinkEngine::streamAndAwait(std::span<const std::uint8_t> bytes, Duration wait)
{
    // No reply is awaited between these bytes, and a lost line stops the rest from being sent.
    for (auto b : bytes)
        if (!m_flags.CommError)
            exchange(b, true, false);

    std::optional<std::uint8_t> reply;
    if (m_port && m_port.load()->isOpen()) {
        reply = m_port.load()->readByte(Deadline(m_clock, wait));
        if (reply)
            traceByte('<', *reply);
        else if (cancelled())
            return reply;
    }
    // A pulled cable is a lost line, not a board that disagrees about the sum.
    if (!reply && (!m_port || !m_port.load()->isOpen()))
        lineLost();
    return reply;
}

bool LinkEngine::setMode(LinkMode ModeId, std::uint8_t CommandByte)
{
    m_mode = LinkMode::None;
    Deadline deadline(m_clock, kModeWait);
    bool deadlineRenewed = false;
    bool Ok = false;
    // A late reply inside the handshake: the link is brought back in step and the
    // handshake goes round again. Waiting for that reply has used up the time the
    // handshake has, so the first such round gets a fresh 2.0 s.
    auto recovered = [&] {
        // If regainStep() ends in a fault, the next exchange() returns kNoReply at once and the
        // handshake gives up.
        if (!m_outOfStep)
            return false;
        regainStep(nullptr);
        if (!deadlineRenewed) {
            deadline = Deadline(m_clock, kModeWait);
            deadlineRenewed = true;
        }
        return true;
    };
    while (m_mode != ModeId) {
        if (deadline.passed()) {
            Answer answer = m_prompter.ask(kCommTitle, "Cannot Set PLC Mode Within Target Board.", Buttons::RetryCancel,
                                           Icon::Critical);
            if (answer != Answer::Retry) {
                // Set before closeLink(), which then skips the goodbye byte and its wait.
                m_flags.CommError = true;
                m_flags.OnlineMode = false;
                closeLink();
                return false;
            }
            deadline = Deadline(m_clock, kModeWait);
        }
        std::int16_t reply = exchange(kAttention, false, true);
        if (reply == kNoReply)
            return false;
        // recovered() is asked first, so even a correct acknowledgement is not used when it came
        // late.
        if (recovered() || reply != kAck)
            continue;
        // After a recovery the 0x55 must have nothing after it: a stale reply behind it
        // would be taken as the answer to the mode command.
        if (m_checkStep && !lineStaysQuiet())
            continue;
        // Cleared only once the line has proved quiet; until then each round checks again.
        m_checkStep = false;
        std::int16_t ack = exchange(CommandByte, false, false);
        if (ack == kNoReply)
            return false;
        if (recovered())
            continue;
        if (ack == kAck) {
            Ok = true;
            m_mode = ModeId;
        } else {
            // Any other answer starts again with the attention byte until the deadline passes.
            m_mode = LinkMode::None;
        }
    }
    return Ok;
}

void LinkEngine::closeLink()
{
    // Closing goes on whatever happens on the way.
    try {
        // The goodbye awaits a reply, so a silent board can bring up the communication box here.
        if (m_port && m_port.load()->isOpen() && !m_flags.CommError)
            exchange(kAttention, false, false);
    } catch (...) {
    }
    // A try block of its own, so that an exception from the goodbye does not keep the port open.
    try {
        if (m_port && m_port.load()->isOpen())
            m_port.load()->close();
    } catch (...) {
    }
    m_mode = LinkMode::None;
    m_flags.OnlineMode = false;
    m_stage.forget();
    m_outOfStep = false;
}

} // namespace kolven
