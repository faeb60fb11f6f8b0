#include "ProgramRun.h"

#include <cerrno>

namespace kolven::cli {

// The helpers kolvenctl runs (the report's) are built with the window, which the
// Windows build does not have yet: they are not there to be started.
ProgramRun runProgram(const std::string&, const std::vector<std::string>&)
{
    ProgramRun run;
    run.spawnError = ENOENT;
    return run;
}

} // namespace kolven::cli
