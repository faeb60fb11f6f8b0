/*
 * Converts between program image text and records. textLines() cuts a text into lines,
 * parseHexRecord() checks and decodes one of them, and hexDataRecord() writes a line with its
 * checksum. streamSum() is the plain sum of a record's bytes, while the written checksum is the
 * negative of such a sum.
 */
#include "HexRecord.h"

#include "MarkHex.h"

namespace kolven {

namespace {

// The byte written by the two hex digits at `at`; nothing if either is no digit or missing.
std::optional<std::uint8_t> hexByte(std::string_view line, std::size_t at)
{
    if (at + 2 > line.size())
        return std::nullopt;
    int hi = hexDigitValue(line[at]);
    int lo = hexDigitValue(line[at + 1]);
    if (hi < 0 || lo < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(hi * 16 + lo);
}

} // namespace

std::uint8_t HexRecord::streamSum() const
{
    // Data bytes 01 and FF at 1F00 give 02 + 1F + 00 + 01 + FF = 121 hex, so the result is 21.
    unsigned sum = count + high + low;
    for (auto b : data)
        sum += b;
    return static_cast<std::uint8_t>(sum & 0xFF);
}

std::string HexRecord::addressText() const
{
    return upperHex(address(), 4) + "H";
}

std::optional<HexRecord> parseHexRecord(std::string_view line)
{
    // ":" count(2) address(4) type(2)
    constexpr std::size_t kDataStart = 9;
    if (line.size() < kDataStart || line[0] != ':')
        return std::nullopt;
    auto count = hexByte(line, 1);
    auto high = hexByte(line, 3);
    auto low = hexByte(line, 5);
    if (!count || !high || !low)
        return std::nullopt;
    HexRecord record;
    record.count = *count;
    record.high = *high;
    record.low = *low;
    if (auto type = hexByte(line, 7))
        record.type = *type;
    record.data.reserve(*count);
    for (std::size_t i = 0; i < *count; ++i) {
        auto b = hexByte(line, kDataStart + 2 * i);
        if (!b)
            return std::nullopt;
        record.data.push_back(*b);
    }
    return record;
}

std::vector<std::string> textLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // The LF of a CR LF pair is skipped here, or it would count as an extra empty line.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string hexDataRecord(std::uint16_t address, std::span<const std::uint8_t> data)
{
    // The count field is one byte, so `data` must hold at most 255 bytes.
    const auto count = static_cast<std::uint8_t>(data.size());
    unsigned sum = count + (address >> 8) + (address & 0xFF);
    std::string line = ":" + upperHex(count, 2) + upperHex(address, 4) + "00";
    for (auto b : data) {
        line += upperHex(b, 2);
        sum += b;
    }
    // Brings the sum of the whole record to 0 mod 256: no data at 4000 sums to 40, so C0 is
    // written. The outer mask turns 100 into 00 when the sum is already 0.
    line += upperHex((0x100 - (sum & 0xFF)) & 0xFF, 2);
    return line;
}

} // namespace kolven
