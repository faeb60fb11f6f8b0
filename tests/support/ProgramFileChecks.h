#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kolven::test {

// What the readers of the controller program files must hold for any bytes: the
// image record parser refuses or reads each line, and what it reads is written back
// by the upload's record writer and read again unchanged; the first-field and
// first-line readers give from a file what they give from its text; and the link's
// selection of a program whose qpx, rev and lcf files hold those bytes ends without
// a crash, with texts it can show. Returns false, with the reason, when one does not hold.
bool checkProgramFileInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

} // namespace kolven::test
