/*
 * Carries a command from its parsed options to an exit status, and moves the set-up data between a
 * file, the shared gDataSet and the board. runCommand makes the session and dispatch picks the
 * handler. Upload, download and export load the file they are given into the globals; the two
 * transfers then open the link, step through the elements and close it. A failed stage returns
 * before the next begins, so an unreadable file or a refused prompt leaves the link unopened.
 * Upload writes its file only after a completed run.
 */
#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "PlsCommands.h"
#include "PublishCommand.h"
#include "StopSignals.h"
#include "WatchCommand.h"

#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/DownloadVerify.h"
#include "shell/core/ProcessDataSet.h"
#include "shell/core/SetupFileCommands.h"
#include "shell/core/ShiftExport.h"

#include <ostream>

namespace kolven::cli {

namespace {

// Any name other than the two tested here selects everything, so an unknown group is not caught at
// this point.
int selectionOf(const std::string& group)
{
    if (group == "setup")
        return kSelectSetup;
    if (group == "shift")
        return kSelectShift;
    return kSelectAll;
}

} // namespace

// Loads `path` into the globals the other commands work on. A file that cannot be read ends in
// kUsageError, one that was not accepted in kCommFault; callers go on only with kDone.
int openFile(CliSession& session, const std::string& path)
{
    auto result = openSetupFile(path, session.prompter(), CliSession::nowText());
    switch (result.outcome) {
    case OpenOutcome::Loaded:
        return kDone;
    case OpenOutcome::Failed:
        session.tell("KOLVEN", describeFileError(*result.error));
        return kUsageError;
    case OpenOutcome::ChooseAnother:
    case OpenOutcome::Abandoned:
        break;
    }
    session.err() << "kolvenctl: " << path << " was not used (--yes accepts it)" << std::endl;
    return kCommFault;
}

namespace {

// Runs a transfer of `kind` on gDataSet to its end, with progress on a terminal.
// A stop signal cancels it after the element in progress. With `verify`, a download
// reads its elements back; `differences` tells how many differ.
ProcessDataSet::Result transfer(CliSession& session, int kind, int& differences, bool verify = false)
{
    gTransferMode = static_cast<std::int16_t>(kind);
    ProcessDataSet process(session.link(), session.prompter(), gDataSet);
    process.setVerify(verify);
    process.start(kind, gMaxDataIndex);

    const std::string status = transferStatusText(kind);
    const AccessKind access =
        kind == kUploadSetup || kind == kUploadShift || kind == kUploadAll ? AccessKind::Read : AccessKind::Write;
    bool failed = false;
    for (;;) {
        // Tested between steps, so an element already under way is finished; the loop still runs
        // until step() returns false.
        if (stopSignal())
            process.cancel();
        // The state is sampled before step() so that the report below describes the element this
        // step handled, even if the step changes the fault flag or passes from writing to reading
        // back.
        const bool faultBefore = session.link().CommError;
        const bool readBack = process.verifying();
        bool more = process.step();
        // The first failed element is named; the command's last message tells the outcome.
        if (!failed)
            failed = session.noteAccess(
                readBack
                    ? "read-back " + std::to_string(process.verified()) + " of " + std::to_string(process.verifyTotal())
                    : "element " + std::to_string(process.done()) + " of " + std::to_string(process.total()),
                readBack ? AccessKind::Read : access, faultBefore);
        // The carriage return redraws one line in place; the prompter is told that it stays open
        // until the newline after the loop.
        if (session.interactive()) {
            session.err() << '\r' << status << "  " << process.done() << '/' << process.total() << std::flush;
            session.prompter().setProgressLineOpen(true);
        }
        if (!more)
            break;
    }
    if (session.interactive()) {
        session.err() << std::endl;
        session.prompter().setProgressLineOpen(false);
    }
    // Bytes the transfer itself collected are noted here; runCommand later takes those still held
    // by the link.
    session.noteStrayBytes(process.strayBytes());
    for (const auto& difference : process.differences())
        session.err() << "kolvenctl: differs after download: " << differenceLine(difference) << std::endl;
    differences = static_cast<int>(process.differences().size());
    return process.result();
}

// True when some element of the kind's group has an address to read.
bool hasAddressesFor(int kind)
{
    // One address is enough: a group with some elements lacking an address still passes. Indexes
    // beyond the address list count as having none.
    for (int index : transferElements(kind, gMaxDataIndex)) {
        const auto i = static_cast<std::size_t>(index);
        if (i < gDataSet.Addresses.size() && !gDataSet.Addresses[i].empty())
            return true;
    }
    return false;
}

} // namespace

int runUpload(CliSession& session, const CliOptions& options)
{
    if (!options.fromFile.empty()) {
        if (int status = openFile(session, options.fromFile); status != kDone)
            return status;
    }
    // A "backup" of elements without addresses would hold nothing that was read.
    if (!hasAddressesFor(selectionOf(options.args[0]))) {
        session.err() << "kolvenctl: " << options.fromFile << " holds no addresses of the " << options.args[0]
                      << " data: nothing to upload; " << options.outFile << " not written" << std::endl;
        return kUsageError;
    }
    if (!session.open())
        return kCommFault;

    // Stamps the start of the upload, not its end; runExport passes the same global to the export
    // file's writer.
    gUploadNOW = CliSession::nowText();
    int differences = 0;
    auto result = transfer(session, selectionOf(options.args[0]), differences);
    // The link is closed before the result is looked at, so the returns below need no clean-up of
    // their own.
    session.close();
    // A run asked to stop writes no file, also when the last element was already under way.
    if (result == ProcessDataSet::Result::Cancelled || stopSignal()) {
        session.err() << "kolvenctl: upload cancelled; " << options.outFile << " not written" << std::endl;
        return kCommFault;
    }
    // A backup made of a failed upload would hold zeros: keep the previous file instead.
    if (result != ProcessDataSet::Result::Completed || session.linkStatus() == kCommFault) {
        session.err() << "kolvenctl: upload failed; " << options.outFile << " not written" << std::endl;
        return kCommFault;
    }
    auto saved = saveDataSetAs(options.outFile);
    if (saved.error) {
        session.tell("KOLVEN", describeFileError(*saved.error));
        return kUsageError;
    }
    return session.linkStatus();
}

int runDownload(CliSession& session, const CliOptions& options)
{
    if (int status = openFile(session, options.args[1]); status != kDone)
        return status;
    // The selection goes through downloadCommand, which yields the kind to run, or nothing when it
    // is not confirmed; the link is still unopened then, so nothing has been sent.
    auto kind = downloadCommand(selectionOf(options.args[0]), session.prompter());
    if (!kind) {
        session.err() << "kolvenctl: not confirmed; nothing written (--yes confirms)" << std::endl;
        return kCommFault;
    }
    if (!session.open())
        return kCommFault;
    int differences = 0;
    auto result = transfer(session, *kind, differences, options.verify);
    session.close();
    // Unlike runUpload, only the transfer's own result counts here: a stop signal that arrives
    // after the last step does not turn a completed download into a cancelled one.
    if (result == ProcessDataSet::Result::Cancelled) {
        session.err() << "kolvenctl: download cancelled; the elements before it were written" << std::endl;
        return kCommFault;
    }
    // Elements that read back differently fail the command even when the exchanges on the link
    // went well.
    if (differences > 0)
        return kCommFault;
    return session.linkStatus();
}

int runExport(CliSession& session, const CliOptions& options)
{
    if (int status = openFile(session, options.args[0]); status != kDone)
        return status;
    gFileExportPath = options.args[1];
    if (auto error = writeShiftExport(gFileExportPath, gDataSet, gFileNameTitle, gUploadNOW)) {
        session.tell("KOLVEN", describeFileError(*error));
        return kUsageError;
    }
    return kDone;
}

namespace {

int dispatch(CliSession& session, const CliOptions& options, std::ostream& out, const CliContext& context);

} // namespace

int runCommand(const CliOptions& options, std::ostream& out, std::ostream& err, const CliContext& context)
{
    CliSession session(options, err, context);
    const int status = dispatch(session, options, out, context);
    // What the command's own job did not put right is said, and the run does not end with 0.
    session.noteStrayBytes(session.link().TakeStrayBytes());
    // Stray bytes only replace kDone; a status that already tells of a failure is kept, so
    // kUsageError stays kUsageError.
    return status == kDone && session.strayBytesReported() ? kCommFault : status;
}

namespace {

// Compares the names in turn, and the last line takes whatever is left. A new command needs its
// own test above that line, or it would run as an export.
int dispatch(CliSession& session, const CliOptions& options, std::ostream& out, const CliContext& context)
{
    if (options.command == "read")
        return runRead(session, options, out);
    if (options.command == "write")
        return runWrite(session, options);
    if (options.command == "status")
        return runStatus(session, options, out);
    if (options.command == "watch")
        return runWatch(session, options, out, context.clock);
    if (options.command == "publish")
        return runPublish(session, options, context.clock);
    if (options.command == "upload")
        return runUpload(session, options);
    if (options.command == "download")
        return runDownload(session, options);
    if (options.command == "diff")
        return runDiff(session, options, out);
    if (options.command == "log")
        return runLog(session, options, out);
    if (options.command == "pls")
        return runPls(session, options, out);
    if (options.command == "report")
        return runReport(session, options);
    // This runProgram is the command that takes a session; runReport calls another function of
    // that name to start its helper.
    if (options.command == "program")
        return runProgram(session, options, context.clock);
    return runExport(session, options);
}

} // namespace

} // namespace kolven::cli
