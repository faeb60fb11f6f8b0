#pragma once

#include "board/InProcessPort.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kolven::test {

// A controller access as the board saw it, decoded from the host's bytes.
struct BoardAccess {
    bool write;
    int address;              // -1 for a limit-switch command
    int data;                 // the byte written, or the limit-switch command byte; -1 for reads
    std::size_t end;          // log index of the access's last host byte
    bool limitSwitch = false; // a limit-switch command; its further bytes are skipped
};

// Replays the host bytes of a line log through the board's command states.
std::vector<BoardAccess> decodeHostTraffic(const std::vector<board::LoggedByte>& log);
// Byte addresses read (written) by accesses that end at log index `from` or later, in order.
std::vector<int> readAddresses(const std::vector<board::LoggedByte>& log, std::size_t from = 0);
std::vector<int> writtenAddresses(const std::vector<board::LoggedByte>& log, std::size_t from = 0);
// The byte addresses a list of address texts covers, lowest byte first ("W1092" -> 1092, 1093).
std::vector<int> byteAddressesOf(const std::vector<std::string>& addresses);

} // namespace kolven::test
