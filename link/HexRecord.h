#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kolven {

// One line of a program image as the download sends it: ":" + byte count (2 hex
// digits) + load address (4, high byte first) + record type (2) + the data bytes
// (2 each) + an optional checksum. The checksum is not read.
struct HexRecord {
    std::uint8_t count = 0;
    int type = -1;         // the record type; -1 when its two digits are not hexadecimal
    std::uint8_t high = 0; // load address, high byte
    std::uint8_t low = 0;
    std::vector<std::uint8_t> data; // `count` bytes

    std::uint16_t address() const { return static_cast<std::uint16_t>(high * 256 + low); }
    // What the board answers a streamed record with: count + address bytes + data, mod 256.
    std::uint8_t streamSum() const;
    // The load address as the progress display shows it: four hex digits and "H" ("1F00H").
    std::string addressText() const;
};

// The record a line holds; nothing when the line does not start with ":", when its
// count, address or data digits are not hexadecimal, or when it holds fewer data
// digits than its count says (or no record type).
std::optional<HexRecord> parseHexRecord(std::string_view line);

// The lines of a text, each without its line end (CR LF or LF; a lone CR ends a
// line too). A last line without a line end counts; an empty text has no lines.
std::vector<std::string> textLines(std::string_view text);

// A data record (type 00) in upper-case Intel HEX with its checksum byte:
// ":10" + "4000" + "00" + data + checksum.
std::string hexDataRecord(std::uint16_t address, std::span<const std::uint8_t> data);

// The end record.
inline constexpr const char* kHexEndRecord = ":00000001FF";

} // namespace kolven
