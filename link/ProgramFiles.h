#pragma once

#include "base/TextFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kolven {

// The files of a controller program: the development tool's program file (qpx),
// its revision file (rev), its image (hex) and, for some boards, its configuration
// (lcf), side by side with one base name; and what the link read from them.
struct ProgramFiles {
    std::string QPXFile;
    std::string RevFile;
    std::string HexFile;
    std::string LcfFile;
    std::int16_t FileBoardType = 0;
    std::string FileBoardName;
    // From the revision file; revision and checksum as decimal text.
    std::string FileIdent = "Unknown";
    std::string FileRevision = "Unknown";
    std::string FileChecksum = "Unknown";
    // The configuration digits of the lcf file.
    std::int16_t CfgB8190 = 3;
    std::int16_t CfgB8189 = 0;
    std::int16_t CfgB8188 = 3;
    bool ValidProgram = false;
};

// The sibling paths of a chosen program file: its path without the last three
// characters (the extension, keeping the dot) + "qpx", "rev", "hex", "lcf". Where
// no file has that exact name but one in the folder differs only in the letter
// case of its extension (JOB7.REV), that one is taken.
void formSiblingPaths(ProgramFiles& files, const std::string& chosen);

// The file `base` + `extension`, or the existing file in its folder that differs
// only in the letter case of the extension; `base` + `extension` when neither exists.
std::string siblingPath(const std::string& base, const std::string& extension);

// The board-type code a program file's first field gives: the character code of
// its first character; 0 for an empty field.
std::int16_t boardTypeOfField(const std::string& field);

// Board types whose programs this application downloads, and those of them that
// need a configuration file.
bool isProgrammableBoard(std::int16_t code);
bool needsConfiguration(std::int16_t code);
// The limit-switch boards, whose programs are downloaded by another tool.
bool isLimitSwitchBoard(std::int16_t code);

// A revision file's first field: ident, checksum and revision (two mark-hex digits each).
struct RevisionField {
    std::string ident;
    std::string checksum;
    std::string revision;
};
// The parts of the field; nothing when it is shorter than four characters.
std::optional<RevisionField> splitRevisionField(const std::string& field);
// The ident of a revision field without the NUL characters that pad it to eight.
std::string identWithoutPadding(std::string ident);
// The first field of a revision file as an upload writes it: ident + checksum + revision.
std::string revisionField(const std::string& ident, std::uint8_t checksum, std::uint8_t revision);

// The configuration digits at positions 36, 39 and 40 of an lcf file's first line,
// each the numeric value of its character (0 for a non-digit or a missing one).
struct ConfigDigits {
    std::int16_t cfgB8190 = 0;
    std::int16_t cfgB8189 = 0;
    std::int16_t cfgB8188 = 0;
};
ConfigDigits configDigits(const std::string& line);
// The 44 characters of an lcf line: board index, 34 zeros, the B8190 digit, "00",
// the B8189 and B8188 digits, "000%".
std::string configLine(const std::string& boardIndex, const ConfigDigits& digits);

// Register values of the configuration digits: B8188 1 → 5, 2 → 10, else 20;
// B8189 as it is; B8190 1 → 3, 2 → 5, else 12. And back from the register texts:
// "5" / "10" in B8188 give 1 / 2, else 3; "3" / "5" in B8190 give 1 / 2, else 3.
int b8188Value(std::int16_t digit);
int b8190Value(std::int16_t digit);
std::int16_t b8188Digit(const std::string& registerText);
std::int16_t b8190Digit(const std::string& registerText);

// The program area an upload reads for a board type; nothing for a board without one.
struct ProgramArea {
    std::uint16_t start;
    std::uint32_t length;
};
std::optional<ProgramArea> programArea(std::int16_t boardType);

// The first field (or the first line) of a text file, as the program files are read.
struct FirstText {
    enum class Status { Missing, Empty, Read, Failed };
    Status status = Status::Missing;
    std::string text;
    FileError error; // when Failed
};
// The first field of the first line that holds one (leading blank lines skipped;
// a quoted field without its quotes). Empty when the file is empty or all blank.
std::optional<std::string> firstFieldOfText(const std::string& text);
FirstText readFirstField(const std::string& path);
// The first line of the file without its line end (CR LF or LF). Empty when the file is.
FirstText readFirstLine(const std::string& path);

} // namespace kolven
