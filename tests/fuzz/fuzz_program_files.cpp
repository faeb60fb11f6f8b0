// libFuzzer target for the readers of the controller program files: the image
// record parser and the first-field readers of the qpx, rev and lcf files, in the
// link and through RSComm's selection of a program (tests/support/ProgramFileChecks.h).
#include "tests/support/ProgramFileChecks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFolder()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string folder = std::string(dir ? dir : "/tmp") + "/kolven-fuzz-program-" + std::to_string(::getpid());
        std::filesystem::create_directories(folder);
        return folder;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkProgramFileInput(std::span(data, size), scratchFolder(), why)) {
        std::fprintf(stderr, "program file check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
