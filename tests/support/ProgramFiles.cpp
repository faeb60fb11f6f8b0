/*
 * Lays down small program file sets for tests and builds image text whose bytes can be computed
 * again from the record index.
 */
#include "ProgramFiles.h"

#include "TextFiles.h"

#include "link/HexRecord.h"

namespace kolven::test {

std::string writeProgram(const TempFolder& folder, const std::string& name, const ProgramFileSet& wanted)
{
    folder.write(name + ".qpx", wanted.qpx);
    if (wanted.rev)
        folder.write(name + ".rev", *wanted.rev);
    if (wanted.hex)
        folder.write(name + ".hex", *wanted.hex);
    if (wanted.lcf)
        folder.write(name + ".lcf", *wanted.lcf);
    return folder.file(name + ".qpx");
}

std::vector<std::uint8_t> imageRecordBytes(int index)
{
    std::vector<std::uint8_t> bytes(16);
    // The cast keeps the low byte: record 7 starts at 7 * 37 + 1 = 260, stored as 4.
    for (int i = 0; i < 16; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(index * 37 + i * 11 + 1);
    return bytes;
}

std::string hexImage(std::uint16_t start, int records)
{
    std::string text;
    // Addresses step by 16 and wrap at 16 bits, so a record after 0xFFF0 is at 0x0000.
    for (int r = 0; r < records; ++r)
        text += hexDataRecord(static_cast<std::uint16_t>(start + 16 * r), imageRecordBytes(r)) + "\r\n";
    return text + kHexEndRecord + "\r\n";
}

} // namespace kolven::test
