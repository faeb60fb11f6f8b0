/*
 * Executes the text commands of the control channel: one line in, one answer out that starts with
 * "ok" or "error". A line is split into words and dispatched on the command name and the number of
 * arguments. Memory commands go straight to the board's memory, fault commands set the switches
 * that the protocol holds, and the rest steer the machine or the line. Arguments are checked
 * before anything is changed, so a refused set or fault command leaves memory and switches as they
 * were.
 */
#include "ControlInterpreter.h"

#include "base/UniqueFd.h"
#include "link/Address.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace kolven::board {

namespace {

// Splits at runs of whitespace and knows no quoting, so a dump path containing a blank counts as
// two arguments and is not accepted.
std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// Tests the half-open range from..to; an empty range is false, so callers need no separate check
// for an empty string.
bool allDigits(const std::string& s, std::size_t from = 0, std::size_t to = std::string::npos)
{
    if (to == std::string::npos)
        to = s.size();
    if (from >= to)
        return false;
    for (std::size_t i = from; i < to; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// Unsigned decimal of at most ten digits.
std::optional<std::uint64_t> number(const std::string& s)
{
    // Ten digits reach at most 9999999999, far inside 64 bits, so std::stoull cannot throw.
    // Callers apply their own, tighter limits before narrowing the result.
    if (!allDigits(s) || s.size() > 10)
        return std::nullopt;
    return std::stoull(s);
}

// An address text in the strict grammar of the link's users (link/Address.h).
std::optional<DecodedAddress> parseAddress(const std::string& text, std::string& error)
{
    // The text is checked before it is decoded, and error is filled only when the check fails.
    switch (checkAddress(text)) {
    case AddressCheck::Valid:
        return decodeAddress(text);
    case AddressCheck::OutOfRange:
        error = "address out of range (0-65535): " + text;
        return std::nullopt;
    case AddressCheck::Malformed:
        break;
    }
    error = "bad address " + text;
    return std::nullopt;
}

} // namespace

// The help text of the program splits this list at newlines, so each line, the last included, must
// end in one. A new command needs a line here, a branch in execute and its name in the short
// answer to help.
const char* ControlInterpreter::commandList()
{
    return "get ADDR              value at an address (B1011, W98, D1100, B120.3, F825, 1F00H)\n"
           "set ADDR VALUE        writes as the host would; the machine reacts\n"
           "fault silent [K]      the board answers nothing (from host byte K on)\n"
           "fault echo N [K]      the next N replies (from reply K on) are corrupted\n"
           "fault checksum K      download record K gets a wrong checksum\n"
           "fault delay MS [K]    every reply (or reply K alone) is held MS milliseconds longer\n"
           "fault refuse B N      the next N writes to byte B are not stored and echoed wrong\n"
           "fault none            clears all faults\n"
           "fault                 shows the fault switches\n"
           "unplug                the line goes dead (the host sees a hang-up)\n"
           "replug                a new line; answers its device path\n"
           "path                  the device path of the line\n"
           "stats                 bytes, exchanges and faults injected\n"
           "dump FILE             writes the 64 KiB of memory to FILE\n"
           "pause | run           the machine stands still or runs\n"
           "speed CPM             the speed the machine ramps to (0 stops it)\n"
           "help                  this list\n";
}

// Each branch tests the argument count along with the name, so a known command with the wrong
// number of arguments falls through to "unknown command".
std::string ControlInterpreter::execute(const std::string& line)
{
    auto w = words(line);
    if (w.empty())
        return "error empty command";
    const std::string& cmd = w[0];
    auto argc = w.size() - 1;
    // Gives an empty string for a missing argument, which is how fault recognises that one was
    // left out.
    auto arg = [&](std::size_t i) { return i < w.size() ? w[i] : std::string(); };

    if (cmd == "get" && argc == 1)
        return get(w[1]);
    if (cmd == "set" && argc == 2)
        return set(w[1], w[2]);
    if (cmd == "fault" && argc <= 3)
        return fault(arg(1), arg(2), arg(3));
    if (cmd == "stats" && argc == 0)
        return stats();
    if (cmd == "dump" && argc == 1)
        return dump(w[1]);
    if (cmd == "pause" && argc == 0) {
        m_machine.setPaused(true);
        return "ok";
    }
    if (cmd == "run" && argc == 0) {
        m_machine.setPaused(false);
        return "ok";
    }
    if (cmd == "speed" && argc == 1) {
        auto v = number(w[1]);
        if (!v || *v > 65535)
            return "error speed must be 0-65535";
        m_machine.setSpeedTarget(static_cast<int>(*v));
        return "ok";
    }
    if ((cmd == "unplug" || cmd == "replug" || cmd == "path") && argc == 0) {
        // The line is optional: without one, these three commands fail while the others still
        // work.
        if (!m_line)
            return "error no line";
        if (cmd == "unplug") {
            m_line->unplug();
            return "ok";
        }
        // After a successful replug control runs on to the path answer below, so the reply carries
        // the path of the new device.
        if (cmd == "replug") {
            if (auto error = m_line->replug())
                return "error " + *error;
        }
        return m_line->plugged() ? "ok " + m_line->devicePath() : "error unplugged";
    }
    // Names only, as an answer has to fit on one line; commandList has many.
    if (cmd == "help" && argc == 0)
        return "ok get set fault unplug replug path stats dump pause run speed help";
    return "error unknown command: " + line;
}

// Reads the memory as stored, without asking the board program as a host read through the protocol
// does, so the two can differ.
std::string ControlInterpreter::get(const std::string& text)
{
    std::string error;
    auto a = parseAddress(text, error);
    if (!a)
        return "error " + error;
    auto at = static_cast<std::uint16_t>(a->byte);
    std::uint64_t value;
    // Bits are handled before the kind is looked at, and the masked value is reduced to 0 or 1. A
    // mask above 0xFF selects nothing in a byte, so such a bit reads 0.
    if (a->isBit)
        value = (m_memory.byte(at) & a->mask) ? 1 : 0;
    else if (a->kind == 'W')
        value = m_memory.word(at);
    else if (a->kind == 'D')
        value = m_memory.dword(at);
    else
        value = m_memory.byte(at);
    return "ok " + std::to_string(value);
}

// Stores through hostWrite instead of setByte, because that is the path for writes the machine is
// meant to react to. The value is checked against the width of the address before the first byte
// goes out.
std::string ControlInterpreter::set(const std::string& text, const std::string& valueText)
{
    std::string error;
    auto a = parseAddress(text, error);
    if (!a)
        return "error " + error;
    auto v = number(valueText);
    if (!v)
        return "error value must be an unsigned number: " + valueText;
    auto at = static_cast<std::uint16_t>(a->byte);
    if (a->isBit) {
        if (*v > 1)
            return "error value must be 0 or 1";
        if (*v == 1 && a->mask > 0xFF)
            return "error value out of range (0-255)"; // bits 8 and 9 lie beyond the byte
        // Rewrites the whole byte with one bit changed: 5 with mask 8 set becomes 13. Clearing a
        // bit beyond the byte gets here with a mask narrowed to 0, so the byte is written back
        // unchanged.
        auto c = m_memory.byte(at);
        auto mask = static_cast<std::uint8_t>(a->mask);
        m_memory.hostWrite(at, static_cast<std::uint8_t>(*v ? (c | mask) : (c & ~mask)));
        return "ok";
    }
    std::vector<std::uint8_t> bytes;
    if (a->kind == 'B') {
        if (*v > 255)
            return "error value out of range (0-255)";
        bytes = {static_cast<std::uint8_t>(*v)};
    } else if (a->kind == 'W') {
        if (*v > 65535)
            return "error value out of range (0-65535)";
        // Low byte first, the order word() reads: 1000 is 0x03E8 and goes out as E8 03.
        bytes = {static_cast<std::uint8_t>(*v & 0xFF), static_cast<std::uint8_t>(*v >> 8)};
    } else {
        // The largest value two words can hold in the decimal split: 65535 * 10000 + 9999.
        if (*v > 655359999)
            return "error value out of range (0-655359999)";
        // 123456 splits into lo 3456 (0x0D80) and hi 12, so the bytes are 80 0D 0C 00, matching
        // dword().
        auto lo = *v % 10000, hi = *v / 10000;
        bytes = {static_cast<std::uint8_t>(lo & 0xFF), static_cast<std::uint8_t>(lo >> 8),
                 static_cast<std::uint8_t>(hi & 0xFF), static_cast<std::uint8_t>(hi >> 8)};
    }
    // One hostWrite per byte, in ascending order. The cast wraps the address, so a word at 65535
    // puts its high byte at 0.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        m_memory.hostWrite(static_cast<std::uint16_t>(at + i), bytes[i]);
    return "ok";
}

// The meaning of at depends on the kind: a reply number for echo and delay, but the number of
// writes for refuse. Kinds whose arguments don't fit the common "number first" form are dealt with
// before the shared parsing.
std::string ControlInterpreter::fault(const std::string& kind, const std::string& argument, const std::string& at)
{
    auto& f = m_protocol.faults();
    if (kind.empty()) {
        std::ostringstream out;
        out << "ok silent=" << (f.silent ? 1 : 0) << " echo=" << f.wrongEchoes << " checksum=" << f.wrongChecksumRecord
            << " delay=" << f.replyDelayMs;
        // The four main switches are always shown, the rest only when armed. Positions 0 and 1
        // both mean the next reply, so neither is worth a field.
        if (f.wrongEchoesFrom > 1)
            out << " echo_from=" << f.wrongEchoesFrom;
        if (f.refusals > 0)
            out << " refuse=B" << f.refusedAddress << "x" << f.refusals;
        if (f.silentFrom > 0)
            out << " silent_from=" << f.silentFrom;
        if (f.holdReplyAt > 0)
            out << " hold=" << f.holdReplyMs << " hold_at=" << f.holdReplyAt;
        return out.str();
    }
    // "none" assigns a fresh BoardFaults, which also clears countdowns still running. "silent"
    // without a number takes effect at once; with one it is armed further down.
    if ((kind == "silent" || kind == "none") && argument.empty() && at.empty()) {
        if (kind == "silent")
            f.silent = true;
        else
            f = BoardFaults{};
        return "ok";
    }
    // Must come before the shared parsing, which would reject the address as a number.
    if (kind == "refuse") {
        std::string error;
        auto address = parseAddress(argument, error);
        auto n = number(at);
        if (!address || address->isBit || address->kind != 'B')
            return "error fault refuse needs a byte address (B1092): " + argument;
        if (!n || *n > 1000000)
            return "error fault refuse needs a number of writes (0-1000000): " + at;
        f.refusedAddress = address->byte;
        f.refusals = static_cast<int>(*n);
        return "ok";
    }
    if (kind == "silent" && at.empty()) {
        auto k = number(argument);
        if (!k || *k < 1 || *k > 1000000)
            return "error fault silent takes a host byte number (1-1000000): " + argument;
        f.silentFrom = static_cast<int>(*k);
        return "ok";
    }
    // Common to echo, checksum and delay. The limit of 1000000 keeps the value well inside int.
    auto n = number(argument);
    if (!n || *n > 1000000)
        return "error fault " + kind + " needs a number (0-1000000)";
    auto v = static_cast<int>(*n);
    // A reply counted from now: 1 is the reply to the next host byte.
    std::optional<int> position;
    if (!at.empty()) {
        auto k = number(at);
        if (!k || *k < 1 || *k > 1000000 || (kind != "echo" && kind != "delay"))
            return "error only fault echo and fault delay take a reply number (1-1000000): " + at;
        position = static_cast<int>(*k);
    }
    if (kind == "echo") {
        f.wrongEchoes = v;
        // Without a position this writes 0, so a start left over from an earlier echo command
        // doesn't carry over.
        f.wrongEchoesFrom = position.value_or(0);
    } else if (kind == "checksum") {
        f.wrongChecksumRecord = v;
    } else if (kind == "delay" && position) {
        // Holds one reply only: "fault delay 200 3" keeps the third reply from now 200 ms longer
        // and leaves the general delay in replyDelayMs alone.
        f.holdReplyMs = v;
        f.holdReplyAt = *position;
    } else if (kind == "delay") {
        f.replyDelayMs = v;
    } else {
        return "error unknown fault: " + kind;
    }
    return "ok";
}

// Writes the raw bytes in address order, so an offset in the file equals the board address. After
// a failed write the incomplete file stays behind.
std::string ControlInterpreter::dump(const std::string& path) const
{
    // Owner only, and never through a link someone else left in its place: the memory holds the passcode.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return "error cannot write " + path + ": " + std::strerror(errno);
    const auto& bytes = m_memory.bytes();
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the loop goes on from done. An interrupted call
    // is repeated; a result of 0 counts as failure, otherwise the loop might never end.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return "error cannot write " + path + ": " + std::strerror(errno);
        done += static_cast<std::size_t>(n);
    }
    // Closed explicitly because some file systems report a write error only at this point; "ok"
    // must not be answered before that.
    if (!fd.close())
        return "error cannot write " + path + ": " + std::strerror(errno);
    return "ok";
}

std::string ControlInterpreter::stats() const
{
    const auto& s = m_protocol.stats();
    std::ostringstream out;
    // plugged=0 covers both an unplugged line and having no line at all; m_line is tested first so
    // that a null pointer isn't followed.
    out << "ok bytes_in=" << s.bytesIn << " bytes_out=" << s.bytesOut << " exchanges=" << s.exchanges
        << " faults=" << s.faultsInjected << " plugged=" << (m_line && m_line->plugged() ? 1 : 0)
        << " paused=" << (m_machine.paused() ? 1 : 0);
    return out.str();
}

} // namespace kolven::board
