#pragma once

#include <string>
#include <vector>

namespace kolven::report {

// What the helper's process needs of its system (HelperProcessPosix.cpp, HelperProcessWin32.cpp).

// The program's arguments after its name, as UTF-8 (on Windows from the wide command line:
// the narrow argv of a Windows program is in the ANSI code page and loses other letters).
std::vector<std::string> programArguments(int argc, char** argv);

// Makes standard output carry bytes unchanged (Windows would turn each \n of a PDF into \r\n).
void useBinaryStandardOutput();

} // namespace kolven::report
