#pragma once

#include "CliOptions.h"

#include <iosfwd>
#include <string>

namespace kolven {
class Clock;
}

namespace kolven::cli {

class CliSession;
struct CliContext;

// Each command runs against an open session and returns the exit status;
// results go to `out`, message-box texts and progress to the session's error stream.
int runRead(CliSession& session, const CliOptions& options, std::ostream& out);
int runWrite(CliSession& session, const CliOptions& options);
int runStatus(CliSession& session, const CliOptions& options, std::ostream& out);
int runUpload(CliSession& session, const CliOptions& options);
int runDownload(CliSession& session, const CliOptions& options);
int runExport(CliSession& session, const CliOptions& options);
int runReport(CliSession& session, const CliOptions& options);
// A set-up file against the board, or two set-up files: exit 0 when equal, 1 when they differ.
int runDiff(CliSession& session, const CliOptions& options, std::ostream& out);
// The change journal, filtered by --since and --kind.
int runLog(CliSession& session, const CliOptions& options, std::ostream& out);
// Program download and upload, driven on `clock`.
int runProgram(CliSession& session, const CliOptions& options, Clock& clock);

// Reads a set-up file into the working data set as File Open does; the version
// question is answered by the prompter. Returns an exit status, kDone when loaded.
int openFile(CliSession& session, const std::string& path);

// Runs the command that `options` names.
int runCommand(const CliOptions& options, std::ostream& out, std::ostream& err, const CliContext& context);

} // namespace kolven::cli
