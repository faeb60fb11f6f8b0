#pragma once

#include <optional>
#include <string>

class RSComm;

namespace kolven {

// What the progress of a program transfer shows now, as the download window's
// label words it: for a download (mode 0) "Writing Program Ident ... " or
// "Writing to Program Address: 1F00H"; for an upload (mode 1) "Reading Program
// Ident ... " or "Reading From Program Address: 1F00H". Nothing while no transfer
// of that mode is running.
std::optional<std::string> programProgressText(const RSComm& link, int transferMode);

// The label's text before the transfer starts: "Sending Program at Address: " or
// "Reading Program at Address: ".
std::string programProgressStartText(int transferMode);

} // namespace kolven
