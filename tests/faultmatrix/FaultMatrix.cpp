/*
 * Injects line faults into an in-process board at a chosen host byte, and turns memory changes and
 * shown boxes into text for comparison. The injector listens on the link's trace: arm() sets the
 * trigger and restarts its counts, each byte sent is matched against it, and apply() changes the
 * board, the port or the prompter.
 */
#include "FaultMatrix.h"

#include "link/RSComm.h"

#include <cstdio>

namespace kolven::test {

QString faultName(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return QStringLiteral("none");
    case Fault::Silent:
        return QStringLiteral("silent");
    case Fault::PulledAndBack:
        return QStringLiteral("pulled and back");
    case Fault::WrongEchoOnce:
        return QStringLiteral("wrong echo once");
    case Fault::WrongEchoTwice:
        return QStringLiteral("wrong echo twice");
    case Fault::Hold900:
        return QStringLiteral("held 0.9 s");
    case Fault::Hold1100:
        return QStringLiteral("held 1.1 s");
    case Fault::HangUp:
        return QStringLiteral("hang-up");
    }
    return {};
}

FaultInjector::FaultInjector(RSComm& link, board::BoardProtocol& board, board::InProcessPort& port,
                             ScriptedPrompter& prompter)
    : m_link(link), m_board(board), m_port(port), m_prompter(prompter)
{
    // Host bytes are counted before any filter. The condition is asked last, and only for bytes
    // whose value already matches.
    m_link.setTrace([this](char direction, std::uint8_t value, bool) {
        if (direction != '>')
            return;
        ++m_hostBytes;
        if (m_fault == Fault::None || (m_after >= 0 && value != m_after) || (m_when && !m_when()))
            return;
        ++m_seen;
        // With occurrence 2, WrongEchoTwice fires at the second and third match, the other faults
        // at the second alone.
        const int last = m_fault == Fault::WrongEchoTwice ? m_occurrence + 1 : m_occurrence;
        if (m_seen >= m_occurrence && m_seen <= last)
            apply(m_fault);
    });
}

// Both callbacks capture this object, so they must be gone before it is.
FaultInjector::~FaultInjector()
{
    m_link.setTrace(nullptr);
    m_prompter.during = {};
}

void FaultInjector::arm(Fault fault, int after, int occurrence, std::function<bool()> when)
{
    // The fired count is not restarted here: it runs over the injector's whole life, injectNow()
    // included.
    m_fault = fault;
    m_when = std::move(when);
    m_after = after;
    m_occurrence = occurrence;
    m_seen = 0;
    m_hostBytes = 0;
}

void FaultInjector::injectNow(Fault fault)
{
    apply(fault);
}

void FaultInjector::apply(Fault fault)
{
    ++m_fired;
    auto& faults = m_board.faults();
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Silent:
        faults.silent = true;
        break;
    case Fault::PulledAndBack:
        faults.silent = true;
        m_prompter.whenUnscripted(Buttons::RetryCancel, Answer::Retry);
        // Only the link's own box brings the board back; it does so while the box is up, ahead of
        // the Retry that follows.
        m_prompter.during = [this](const Prompt& box) {
            if (box.title == kCommTitle)
                m_board.faults().silent = false;
        };
        break;
    case Fault::WrongEchoOnce:
    case Fault::WrongEchoTwice:
        faults.wrongEchoes = 1;
        faults.wrongEchoesFrom = 0;
        break;
    case Fault::Hold900:
    case Fault::Hold1100:
        faults.holdReplyAt = 1;
        faults.holdReplyMs = fault == Fault::Hold900 ? 900 : 1100;
        break;
    case Fault::HangUp:
        m_port.unplug();
        break;
    }
}

QString memoryChanges(const Memory& before, const Memory& after)
{
    std::string out;
    for (std::size_t a = 0; a < before.size(); ++a) {
        if (before[a] == after[a])
            continue;
        char item[16];
        // Addresses are decimal and values hex: byte 98 changed to 0x34 gives "98=34".
        std::snprintf(item, sizeof item, "%s%zu=%02x", out.empty() ? "" : " ", a, after[a]);
        out += item;
    }
    return QString::fromStdString(out);
}

void putWord(Memory& memory, int address, int value)
{
    // Low byte first: 4660, or 0x1234, at address 98 puts 0x34 at 98 and 0x12 at 99. The address
    // may be 65534 at most.
    memory[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value & 0xFF);
    memory[static_cast<std::size_t>(address + 1)] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

QStringList boxes(const ScriptedPrompter& prompter)
{
    QStringList out;
    for (const auto& p : prompter.prompts) {
        QString text = QString::fromStdString(p.text);
        // The pair goes first; replacing lone CRs before it would leave the LF behind.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\r'), QLatin1Char('|'));
        out << QString::fromStdString(p.title) + QStringLiteral(": ") + text;
    }
    return out;
}

} // namespace kolven::test
