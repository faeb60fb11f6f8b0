/*
 * Builds a small program folder from arbitrary bytes, has the ident of the program in it read, and
 * compares the result with its own reading of the revision field. The first byte decides which
 * files exist and how their extensions are written, the rest fills them. An outcome is one of
 * three: a refusal that names the file, a placeholder ident when there is no revision field, or an
 * ident that agrees with the field.
 */
#include "FuzzChecks.h"

#include "link/ProgramFiles.h"
#include "targetboard/core/DiskIdent.h"

#include <filesystem>
#include <fstream>
#include <string_view>

namespace kolven::test {

namespace {

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// A digit of the maker's hexadecimal notation (":" to "?" for 10 to 15) or of the ordinary one.
int digitValue(char c)
{
    // The characters "0" to "?" are contiguous in ASCII, so one subtraction serves both notations:
    // ":" gives 10 and "?" gives 15.
    if (c >= '0' && c <= '?')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Takes exactly two characters, high digit first: "3?" gives 3 * 16 + 15 = 63. -1 when either is
// no digit.
int pairValue(const std::string& pair)
{
    const int high = digitValue(pair[0]);
    const int low = digitValue(pair[1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

bool checkDiskIdentInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    if (bytes.empty())
        return true;
    // First byte: bit 0 a revision file, bit 1 its extension in capitals, bit 2 the
    // program file's too, bit 3 a download image. The rest: "rev NUL qpx", or the revision file alone.
    const std::uint8_t flags = bytes[0];
    const std::string_view rest(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
    const auto nul = rest.find('\0');
    const std::string rev(rest.substr(0, nul));
    // Without a NUL the whole rest is the revision text, and the program file gets a fixed line
    // instead.
    const std::string qpx =
        nul == std::string_view::npos ? std::string("D,test\r\n") : std::string(rest.substr(nul + 1));

    std::error_code ec;
    // Files left by an earlier input, perhaps with the other case of extension, would otherwise be
    // found again.
    std::filesystem::remove_all(scratchFolder, ec);
    std::filesystem::create_directories(scratchFolder);
    const std::string base = scratchFolder + "/PRESS.";
    const std::string program = base + (flags & 4 ? "QPX" : "qpx");
    std::ofstream(program, std::ios::binary) << qpx;
    if (flags & 1)
        std::ofstream(base + (flags & 2 ? "REV" : "rev"), std::ios::binary) << rev;
    if (flags & 8)
        std::ofstream(base + "hex", std::ios::binary) << ":00000001FF\r\n";

    const auto read = kolven::targetboard::readDiskIdent(program);
    const auto& ident = read.ident;
    if (ident.noProgramFile)
        return fail(why, "a program file on disk was read as none");
    if (read.error) {
        if (read.error->description.find("PRESS.") == std::string::npos)
            return fail(why, "a refusal that does not name the revision file: " + read.error->description);
        return true;
    }
    // With bit 0 clear no revision file was written, so the text in rev must not count.
    const auto field = (flags & 1) ? kolven::firstFieldOfText(rev) : std::nullopt;
    if (!field || field->empty()) {
        if (ident.name != "-" || !ident.imagePath.empty() || ident.checksum != 0 || ident.revision != 0)
            return fail(why, "without a revision field the ident reads \"" + ident.name + "\"");
        return true;
    }
    if (field->size() < 4)
        return fail(why, "a revision field of " + std::to_string(field->size()) + " characters was taken");
    // For the field "AB123?" the name is "AB", the checksum pair "12" gives 18 and the revision
    // pair "3?" gives 63.
    const std::string name = field->substr(0, field->size() - 4);
    if (ident.name != name)
        return fail(why, "the ident \"" + ident.name + "\" is not the field's \"" + name + "\"");
    const int checksum = pairValue(field->substr(field->size() - 4, 2));
    const int revision = pairValue(field->substr(field->size() - 2, 2));
    if (checksum < 0 || revision < 0)
        return fail(why, "the field " + *field + " holds no checksum and revision, yet was taken");
    if (ident.checksum != checksum || ident.revision != revision)
        return fail(why, "checksum " + std::to_string(ident.checksum) + " and revision " +
                             std::to_string(ident.revision) + " read from " + *field);
    // The path is expected whether or not bit 3 had the image written.
    if (ident.imagePath.empty() || ident.imagePath.substr(ident.imagePath.size() - 4) != ".hex")
        return fail(why, "the image beside the program is \"" + ident.imagePath + "\"");
    (void)kolven::targetboard::revDateText(ident.imagePath);
    return true;
}

} // namespace kolven::test
