#pragma once

#include <string>

class RSComm;

namespace kolven {

// The program ident the board holds (name, checksum and revision bytes at
// B61424..B61433) as one text, "JOB7 checksum 18 revision 3"; empty when a read fails.
std::string readBoardIdentText(RSComm& link);

} // namespace kolven
