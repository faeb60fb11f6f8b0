#pragma once

#include "base/TextFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kolven::targetboard {

// The ident of a chosen controller program as its files on disk tell it.
struct DiskIdent {
    // The board-type code of the program file (ProgramBoardType); 0 when the file is missing.
    std::int16_t boardType = 0;
    // From the first field of the revision file: all but its last four characters;
    // "-" without a revision file (or with an empty one), empty when the program file is missing.
    std::string name;
    // The last two characters and the two before them, mark-hex read as hexadecimal.
    std::int16_t revision = 0;
    std::int16_t checksum = 0;
    // The download image beside the program; empty without a revision file.
    std::string imagePath;
    // No program file was chosen: the window reads the board alone.
    bool noProgramFile = false;
};

struct DiskIdentRead {
    DiskIdent ident;
    // A revision file that cannot be read, whose first field is shorter than four
    // characters, or whose checksum or revision is no mark-hex pair.
    std::optional<FileError> error;
};

// Reads the ident of the program file `vantorFile` from its sibling revision
// file (same folder and base name, extension "rev"). Nothing is read when the
// program file does not exist.
DiskIdentRead readDiskIdent(const std::string& vantorFile);

// The ident when no program file was chosen (an empty `vantorFile` for readDiskIdent):
// nothing on disk to show, and the board taken as the one this program is made for,
// so that its clock and network rows work.
DiskIdent withoutProgramFile();

// The "Rev Date:" text: the last-modification time of the image at `imagePath` in
// the general date form (the system's short date and long time); "-" when there is no such file.
std::string revDateText(const std::string& imagePath);

} // namespace kolven::targetboard
