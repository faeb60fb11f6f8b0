/*
 * Reads the arguments from the wide command line and sets standard output to binary.
 */
#include "HelperProcess.h"

#include "base/WideText.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

namespace kolven::report {

std::vector<std::string> programArguments(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    // An empty list makes main stop with its message about too few arguments.
    if (!wide)
        return arguments;
    // Entry 0 is the program's name.
    for (int i = 1; i < count; ++i)
        arguments.push_back(narrowText(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void useBinaryStandardOutput()
{
    _setmode(_fileno(stdout), _O_BINARY);
}

} // namespace kolven::report
