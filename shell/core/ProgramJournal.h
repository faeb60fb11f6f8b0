#pragma once

#include "link/ProgramDownload.h"

#include <string>

class RSComm;

namespace kolven {

// Whether a program download that ended so is worth a journal line: anything
// but a download the user declined.
bool journalsProgramDownload(ProgramDownload::Outcome outcome);

// Writes the journal's line of a program download of the link's chosen program
// into the active journal, if there is one: the board's ident before (`before`,
// ProgramDownload::boardIdentBefore; none when empty) and after (`after`, read
// back once the download completed; the file's ident, checksum and revision
// when it is empty).
void journalProgramDownload(const RSComm& link, const std::string& before, bool completed, const std::string& after);

} // namespace kolven
