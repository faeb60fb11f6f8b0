#pragma once

#include <cstdint>
#include <string>

// The files that belong to a controller program.

// The board-type code of a controller program: the character code of the first
// character of the first field of the program's .QPX file (the chosen file's
// folder and base name with the extension QPX, letter case of the extension
// ignored). 68 ("D") when that file is missing, empty or starts with an empty field.
std::int16_t ProgramBoardTypeCode(const std::string& programFile);

// The absolute path of `path`'s folder + "/" + its base name + "." + `extension`.
std::string SiblingFileName(const std::string& path, const std::string& extension);
