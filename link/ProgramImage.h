#pragma once

#include "HexRecord.h"
#include "ProgramFiles.h"
#include "Prompter.h"

#include <string>
#include <vector>

namespace kolven {

// One record of a program image with the four address digits of its line and "H",
// as the progress display shows them.
struct ImageLine {
    HexRecord record;
    std::string addressText;
};

// A program image read and checked line by line, before anything is sent.
struct ProgramImage {
    std::vector<ImageLine> lines;
    // When the image is refused: the box that says why (nothing has been sent).
    bool refused = false;
    std::string title;
    std::string text;
    Icon icon = Icon::Exclamation;
    // The refusal makes the chosen program invalid (a damaged or unsafe image),
    // so that it must be chosen again.
    bool invalidatesProgram = false;
};

// Reads the image file of `files` (HexFile) and checks every line: each must be
// a record, of type data (00) or end (01), and a data record must lie wholly
// inside the board's program area (the one the upload reads for FileBoardType).
// A missing, unreadable or empty file, or the first line that fails, refuses the
// image; the refusal names the file and, for a line, its number.
ProgramImage readProgramImage(const ProgramFiles& files);

} // namespace kolven
