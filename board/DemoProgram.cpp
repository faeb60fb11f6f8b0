/*
 * Builds the four text files of a demo download from a scratch board memory. The factory image is
 * loaded with the demo checksum, turned into hex records, and written beside the description,
 * revision and configuration lines. The same checksum constant goes into the image and the
 * revision line, so the two agree.
 */
#include "DemoProgram.h"

#include "BoardMemory.h"
#include "FactoryProgram.h"

#include "base/SafeFileWrite.h"
#include "link/HexRecord.h"
#include "link/ProgramFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace kolven::board {

namespace {

// Has to divide kProgramAreaLength evenly: the last record then starts at 0x4000 + 0x7FF0 = 0xBFF0
// and ends with the area.
constexpr std::uint32_t kRecordBytes = 16;

std::string imageText(const BoardMemory& memory)
{
    std::string text;
    for (std::uint32_t offset = 0; offset < kProgramAreaLength; offset += kRecordBytes) {
        std::array<std::uint8_t, kRecordBytes> data{};
        const auto address = static_cast<std::uint16_t>(kProgramAreaStart + offset);
        for (std::uint32_t i = 0; i < kRecordBytes; ++i)
            data[i] = memory.byte(static_cast<std::uint16_t>(address + i));
        // Erased bytes are what the board holds anyway; they need not be sent.
        if (std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 0xFF; }))
            continue;
        text += hexDataRecord(address, data) + "\r\n";
    }
    return text + kHexEndRecord + "\r\n";
}

} // namespace

std::optional<std::string> writeDemoProgram(const std::string& base)
{
    std::error_code ec;
    const auto folder = std::filesystem::path(base).parent_path();
    // A bare file name has no parent; ec then stays clear and the check below passes.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    if (ec)
        return "cannot make the folder " + folder.string() + ": " + ec.message();

    BoardMemory memory;
    loadFactoryProgram(memory, static_cast<std::uint8_t>(kDemoChecksum));
    std::string ident(kDemoIdent);
    // Pads the seven characters of BLOWOFF with one zero byte.
    ident.resize(8, '\0');
    ConfigDigits config;
    config.cfgB8190 = 3;
    config.cfgB8188 = 3;
    const std::pair<const char*, std::string> files[] = {
        {".qpx", "D,KOLVEN demo program for the simulated K6290\r\n"},
        {".rev",
         revisionField(ident, static_cast<std::uint8_t>(kDemoChecksum), static_cast<std::uint8_t>(kDemoRevision)) +
             "\r\n"},
        {".hex", imageText(memory)},
        {".lcf", configLine("G", config) + "\r\n"},
    };
    // Stops at the first failure; files written before it stay in place.
    for (const auto& [extension, text] : files) {
        if (auto error = writeTextFileSafely(base + extension, text))
            return error->description;
    }
    return std::nullopt;
}

} // namespace kolven::board
