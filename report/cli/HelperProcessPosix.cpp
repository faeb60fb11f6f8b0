#include "HelperProcess.h"

namespace kolven::report {

std::vector<std::string> programArguments(int argc, char** argv)
{
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

// A POSIX stream has no text mode: its bytes are the file's.
void useBinaryStandardOutput() {}

} // namespace kolven::report
