/*
 * Turns a set-up file into a PDF by handing the loaded data to a helper program as command line
 * arguments and saving what the helper prints on its standard output. The file is opened first,
 * because the arguments are built from the globals that hold the loaded data. Nothing is saved
 * unless the helper ran and ended with status 0.
 */
#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "ProgramRun.h"

#include "base/ProgramFolder.h"
#include "base/SafeFileWrite.h"
#include "report/cli/ReportHelper.h"
#include "shell/core/AppState.h"
#include "shell/core/FileError.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace kolven::cli {

int runReport(CliSession& session, const CliOptions& options)
{
    if (int status = openFile(session, options.args[0]); status != kDone)
        return status;
    // Each flag is cleared only by the other section's name, so any other value leaves both set
    // and sends "both".
    const bool setup = options.sections != "shift";
    const bool shift = options.sections != "setup";

    // The report is drawn by a helper program with Qt in it, so that kolvenctl itself needs no Qt.
    const std::string helper = helperProgram(executableFolder(), report::kReportHelperName);
    std::vector<std::string> arguments{gFileNameCaption, CliSession::nowText(),
                                       setup && shift ? "both" : (setup ? "setup" : "shift")};
    for (const std::int32_t value : gDataSet.Values)
        arguments.push_back(std::to_string(value));
    const ProgramRun run = runProgram(helper, arguments);
    session.err() << run.err;
    if (run.spawnError != 0) {
        session.err() << "kolvenctl: the report command needs " << helper
                      << ", built with the KOLVEN window: " << std::strerror(run.spawnError) << std::endl;
        return kUsageError;
    }
    // Whatever a helper printed before a non-zero exit has been passed on above, so only an end by
    // signal is told here.
    if (!run.exited || run.status != 0) {
        if (!run.exited)
            session.err() << "kolvenctl: the report could not be drawn: " << report::kReportHelperName
                          << " ended on signal " << run.status << std::endl;
        return kUsageError;
    }
    const std::vector<std::uint8_t> pdf(run.out.begin(), run.out.end());
    if (auto failure = writeFileSafely(options.args[1], pdf)) {
        session.tell("KOLVEN", describeFileError(*failure));
        return kUsageError;
    }
    return kDone;
}

} // namespace kolven::cli
