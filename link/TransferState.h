#pragma once

#include <string>

namespace kolven {

// What a program transfer shows while it runs.
struct TransferState {
    bool InProgramMode = false;          // a download is running
    std::string CurrentProgramAdd = " "; // the load address being transferred ("1F00H")
    bool WritingIdent = false;           // the download writes the program's ident and revision
    bool ReadingIdent = false;           // the upload reads them
};

} // namespace kolven
