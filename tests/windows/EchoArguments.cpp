// A helper for the Windows test of runProgram: writes each argument it was given (read from
// the wide command line, as UTF-8) on a line of its own to standard output and their count to
// standard error, and exits with status 7. With --flood N as its only arguments it writes N
// bytes to each stream instead and exits with 0.
#include "base/WideText.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <windows.h>

#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (count == 3 && std::wstring(wide[1]) == L"--flood") {
        const std::string chunk(4096, 'x');
        for (long left = std::wcstol(wide[2], nullptr, 10); left > 0; left -= 4096) {
            const std::size_t n = left < 4096 ? static_cast<std::size_t>(left) : chunk.size();
            std::fwrite(chunk.data(), 1, n, stdout);
            std::fwrite(chunk.data(), 1, n, stderr);
        }
        return 0;
    }
    for (int i = 1; i < count; ++i)
        std::printf("[%s]\n", kolven::narrowText(wide[i]).c_str());
    std::fprintf(stderr, "%d arguments\n", count - 1);
    return 7;
}
