/*
 * Rebuilds the controller accesses from the bytes the host sent. decodeHostTraffic follows the
 * command states over the whole log, and readAddresses and writtenAddresses filter its result by
 * kind and by where an access ends. Bytes of an access that the log breaks off give no entry.
 */
#include "HostTraffic.h"

#include "link/Address.h"
#include "link/LinkProtocol.h"

namespace kolven::test {

std::vector<BoardAccess> decodeHostTraffic(const std::vector<board::LoggedByte>& log)
{
    enum class State { Command, ReadHigh, ReadLow, WriteHigh, WriteLow, WriteData, LimitSwitch };
    State state = State::Command;
    std::vector<BoardAccess> out;
    int high = 0;
    int low = 0;
    for (std::size_t at = 0; at < log.size(); ++at) {
        const auto& entry = log[at];
        // The board's own bytes are skipped but still counted in `at`, so `end` is a position in
        // the full log and fits the `from` of the filters.
        if (entry.direction != '>')
            continue;
        const int b = entry.value;
        switch (state) {
        case State::Command:
            if (b == protocol::kReadCommand)
                state = State::ReadHigh;
            else if (b == protocol::kWriteCommand)
                state = State::WriteHigh;
            else if (b != protocol::kAttention) {
                // Any other byte in the command state counts as a limit-switch command. What
                // follows is skipped up to the next attention byte.
                out.push_back({false, -1, b, at, true});
                state = State::LimitSwitch;
            }
            break;
        case State::LimitSwitch:
            if (b == protocol::kAttention)
                state = State::Command;
            break;
        case State::ReadHigh:
        case State::WriteHigh:
            // The attention byte ends a run of accesses only where a high address byte is due. As
            // a low address or data byte the same value is plain data.
            if (b == protocol::kAttention) {
                state = State::Command;
                break;
            }
            high = b;
            state = state == State::ReadHigh ? State::ReadLow : State::WriteLow;
            break;
        case State::ReadLow:
            // High 4 and low 68 give 4 * 256 + 68 = 1092. The state returns to ReadHigh, so
            // further addresses may follow without a new read command.
            out.push_back({false, high * 256 + b, -1, at});
            state = State::ReadHigh;
            break;
        case State::WriteLow:
            low = b;
            state = State::WriteData;
            break;
        case State::WriteData:
            out.push_back({true, high * 256 + low, b, at});
            state = State::WriteHigh;
            break;
        }
    }
    return out;
}

std::vector<int> readAddresses(const std::vector<board::LoggedByte>& log, std::size_t from)
{
    std::vector<int> out;
    // The log is decoded from its start even when `from` is later, because the meaning of a byte
    // depends on those before it.
    for (const auto& a : decodeHostTraffic(log))
        if (!a.write && !a.limitSwitch && a.end >= from)
            out.push_back(a.address);
    return out;
}

std::vector<int> writtenAddresses(const std::vector<board::LoggedByte>& log, std::size_t from)
{
    std::vector<int> out;
    for (const auto& a : decodeHostTraffic(log))
        if (a.write && !a.limitSwitch && a.end >= from)
            out.push_back(a.address);
    return out;
}

std::vector<int> byteAddressesOf(const std::vector<std::string>& addresses)
{
    std::vector<int> out;
    for (const auto& text : addresses) {
        const auto decoded = decodeAddress(text);
        // Texts that are no address are left out without notice; bytes covered twice are listed
        // twice.
        if (!decoded)
            continue;
        for (int i = 0; i < decoded->byteCount(); ++i)
            out.push_back(decoded->byte + i);
    }
    return out;
}

} // namespace kolven::test
