/*
 * Collects what the disk tells about a chosen controller program: its board type, its name,
 * checksum and revision from the sibling revision file, and the path of its image. The read goes
 * through stages and returns at the first one that can't go on, leaving the ident as filled so
 * far. A missing program or revision file is not an error; an unreadable or malformed revision
 * file is. The image path from a complete read can then be passed on to get the date text.
 */
#include "DiskIdent.h"

#include "link/MarkHex.h"
#include "link/ProgramFiles.h"
#include "shell/core/DateText.h"
#include "shell/core/FileError.h"
#include "shell/core/ProgramFile.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace kolven::targetboard {

namespace {

// "D": the K6290(PLC).
constexpr std::int16_t kK6290BoardType = 68;

// The value of a pair of mark-hex digits; nothing when either is no digit.
std::optional<std::int16_t> markHexPair(const std::string& pair)
{
    const std::string hex = markHexToHex(pair);
    if (hex.size() != 2 || hexDigitValue(hex[0]) < 0 || hexDigitValue(hex[1]) < 0)
        return std::nullopt;
    // "A3" as hexadecimal gives 10 * 16 + 3 = 163; the largest pair, 255, fits the signed type.
    return static_cast<std::int16_t>(hexDigitValue(hex[0]) * 16 + hexDigitValue(hex[1]));
}

// A sibling of the program file as SiblingFileName forms it, or the file that
// differs from it only in the letter case of its extension, as the link finds them.
std::string siblingOf(const std::string& vantorFile, const std::string& extension)
{
    const std::string withoutExtension = SiblingFileName(vantorFile, "");
    return siblingPath(withoutExtension, extension);
}

} // namespace

DiskIdent withoutProgramFile()
{
    DiskIdent ident;
    ident.boardType = kK6290BoardType;
    ident.name = std::string(1, '-');
    ident.noProgramFile = true;
    return ident;
}

DiskIdentRead readDiskIdent(const std::string& vantorFile)
{
    DiskIdentRead read;
    if (vantorFile.empty()) {
        read.ident = withoutProgramFile();
        return read;
    }
    // A chosen file that doesn't exist gives the default ident, with an empty name and no error.
    if (!fileExists(vantorFile))
        return read;
    DiskIdent& ident = read.ident;
    const std::string revFile = siblingOf(vantorFile, "rev");
    // Set before the revision file is opened, so the board type is kept even when that file is
    // missing or malformed.
    ident.boardType = ProgramBoardTypeCode(vantorFile);
    ident.name = std::string(1, '-');

    const FirstText first = readFirstField(revFile);
    if (first.status == FirstText::Status::Failed) {
        read.error = first.error;
        return read;
    }
    // Neither failed nor read means there was no text to take; the name stays "-" and no error is
    // reported.
    if (first.status != FirstText::Status::Read)
        return read;
    const auto field = splitRevisionField(first.text);
    if (!field) {
        read.error = fileError(revFile, "The revision line holds fewer than four characters");
        return read;
    }
    // Both pairs are checked before anything is stored, so a bad one leaves the name at "-" and
    // both numbers at 0.
    const auto checksum = markHexPair(field->checksum);
    const auto revision = markHexPair(field->revision);
    if (!checksum || !revision) {
        std::string reason = "The checksum \"";
        reason.append(field->checksum).append("\" or the revision \"").append(field->revision);
        reason.append("\" is no pair of hexadecimal digits");
        read.error = fileError(revFile, reason);
        return read;
    }
    ident.name = field->ident;
    ident.checksum = *checksum;
    ident.revision = *revision;
    ident.imagePath = siblingOf(vantorFile, "hex");
    return read;
}

std::string revDateText(const std::string& imagePath)
{
    if (imagePath.empty())
        return "-";
    std::error_code ec;
    // The error_code overloads report failure without throwing, so a file that vanishes between
    // the two calls still gives "-".
    if (!fs::is_regular_file(imagePath, ec))
        return "-";
    const auto written = fs::last_write_time(imagePath, ec);
    if (ec)
        return "-";
    // File times count from their own clock's epoch and may have another resolution, so they are
    // converted and then cast to the system clock's duration, which to_time_t needs.
    const auto system = std::chrono::file_clock::to_sys(written);
    return generalDateText(std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system)));
}

} // namespace kolven::targetboard
