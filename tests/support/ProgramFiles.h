#pragma once

#include "TempFolder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolven::test {

// A controller program's files as the development tool leaves them: the qpx file
// (its first character is the board type), and the siblings that are given.
struct ProgramFileSet {
    std::string qpx = "D,test program\r\n";
    std::optional<std::string> rev = std::string("AB13<05\r\n"); // ident AB1, checksum 0x3C, revision 5
    std::optional<std::string> hex;
    std::optional<std::string> lcf;
};

// Writes `name`.qpx and the siblings the wanted holds into `folder`; returns the qpx file's path.
std::string writeProgram(const TempFolder& folder, const std::string& name, const ProgramFileSet& wanted);

// The data bytes of record `index` of a test image.
std::vector<std::uint8_t> imageRecordBytes(int index);
// A program image of `records` records of 16 bytes from `start` on, in Intel HEX with
// checksums and CR LF, ending with the end record.
std::string hexImage(std::uint16_t start, int records);

} // namespace kolven::test
