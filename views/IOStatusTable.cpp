/*
 * Turns indices into the I/O tables into read addresses, captions and tool tips, and decodes the
 * text read back into on/off states.
 */
#include "IOStatusTable.h"

#include "base/NumericText.h"

#include <cstdint>

namespace kolven::views {

namespace {

// Bits are numbered in octal across the two bytes: 0..7, then 10..17.
std::string octalBit(int row)
{
    return row < 8 ? std::to_string(row) : "1" + std::to_string(row - 8);
}

std::string bitAddress(const IOBitFrame& frame, int row)
{
    // Row 9 of the frame at byte 100 gives "B101.1".
    return "B" + std::to_string(frame.firstByte + row / 8) + "." + std::to_string(row % 8);
}

} // namespace

std::string ioStatusAddress(int i)
{
    const int boardRows = static_cast<int>(kIOBoardRows.size());
    // Steps 0..10 are board rows; step 11 becomes frame 0, "W170", and at() throws past step 14.
    if (i < boardRows)
        return kIOBoardRows.at(static_cast<std::size_t>(i)).address;
    return kIOBitFrames.at(static_cast<std::size_t>(i - boardRows)).wordAddress;
}

std::string ioBitCaption(const IOBitFrame& frame, int row)
{
    if (frame.channelCaptions)
        return "CH" + std::string(row < 8 ? "0" : "") + octalBit(row) + ":";
    return "(" + bitAddress(frame, row) + ")" + (row < 8 ? "    " : "  ") + octalBit(row) + ":";
}

std::string ioBitStateTip(const IOBitFrame& frame, int row)
{
    return frame.channelCaptions ? bitAddress(frame, row) : std::string();
}

bool ioInputOn(const std::string& value)
{
    return numericValue(value) == 1.0;
}

bool ioWordBitOn(const std::string& value, int bit)
{
    // A value that roundToInt32 cannot give counts as 0, so all its bits read as off.
    const auto word = roundToInt32(numericValue(value)).value_or(0);
    return (static_cast<std::uint32_t>(word) & (1u << bit)) != 0;
}

} // namespace kolven::views
