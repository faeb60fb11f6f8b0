#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "StopSignals.h"

#include "base/TextFile.h"
#include "link/ProgramDownload.h"
#include "link/ProgramProgress.h"
#include "link/ProgramUpload.h"
#include "shell/core/BoardIdentText.h"
#include "shell/core/ProgramJournal.h"

#include <chrono>
#include <functional>
#include <ostream>

namespace kolven::cli {

namespace {

enum class Drive { Ended, Interrupted };

// About how long the rest of a download takes: its records at the pace they have
// gone so far (at first the pace of a 16-byte record at 9600 baud), the wait
// before the ident and the ident itself.
long secondsLeft(const ProgramTransfer& transfer, Duration streaming)
{
    using namespace std::chrono;
    const int done = transfer.recordsDone();
    const double perRecord = done > 0 ? duration<double>(streaming).count() / done : 0.022;
    const double rest = perRecord * (transfer.recordsTotal() - done) + 2.0 + 0.5;
    return static_cast<long>(rest + 0.999);
}

// Runs the transfer step by step on the session's clock, with its progress on a
// terminal. A stop signal breaks off a transfer that has not touched the board
// yet. Once it has, a download is finished, as a board left half-programmed must
// not run: the first signal says so, a second halts it after the record under
// way (`halt`), with the board's ident still marking the program incomplete.
Drive drive(CliSession& session, ProgramTransfer& transfer, int mode, Clock& clock,
            const std::function<void()>& halt = {})
{
    std::string shown;
    int signalsSeen = 0;
    TimePoint streamingSince{};
    auto say = [&](const std::string& text) {
        session.prompter().setProgressLineOpen(false);
        session.err() << (shown.empty() ? "" : "\n") << "kolvenctl: " << text << std::endl;
        shown.clear();
    };
    for (;;) {
        if (transfer.recordsDone() == 0)
            streamingSince = clock.now();
        const bool more = transfer.step();
        // Progress once there are records to count, so that questions and messages before stand alone.
        if (session.interactive() && transfer.recordsTotal() > 0) {
            if (auto text = programProgressText(session.link(), mode)) {
                const std::string line = *text + "  " + std::to_string(transfer.recordsDone()) + "/" +
                                         std::to_string(transfer.recordsTotal());
                if (line != shown) {
                    session.err() << "\r\x1b[K" << line << std::flush;
                    session.prompter().setProgressLineOpen(true);
                    shown = line;
                }
            }
        }
        if (!more)
            break;
        if (stopSignalCount() > signalsSeen) {
            signalsSeen = stopSignalCount();
            if (!transfer.boardCommitted() || !halt)
                return Drive::Interrupted;
            if (signalsSeen == 1) {
                say("program download in progress; it finishes in about " +
                    std::to_string(secondsLeft(transfer, clock.now() - streamingSince)) +
                    " s (a second signal stops it after the current record and leaves the board's program "
                    "incomplete)");
            } else if (transfer.recordsDone() < transfer.recordsTotal()) {
                say("stopping the program download after the current record; the board's program stays "
                    "incomplete: download it again");
                halt();
            } else {
                say("the image is in the board; the download ends once its ident is written");
            }
        }
        clock.sleepUntil(transfer.nextTurn());
    }
    if (!shown.empty()) {
        session.err() << std::endl;
        session.prompter().setProgressLineOpen(false);
    }
    return Drive::Ended;
}

int download(CliSession& session, const std::string& path, Clock& clock)
{
    RSComm& link = session.link();
    link.DownloadFile(path);
    if (!link.ValidProgram()) {
        session.err() << "kolvenctl: " << path << " cannot be downloaded; nothing sent" << std::endl;
        return kUsageError;
    }
    if (!session.open())
        return kCommFault;
    // The ident before is the one the download itself read for its confirmation: the download's
    // own first bytes stay the first on the line.
    ProgramDownload transfer(link);
    if (drive(session, transfer, 0, clock, [&transfer] { transfer.haltAfterRecord(); }) == Drive::Interrupted) {
        session.err() << "kolvenctl: program download interrupted before the board was touched" << std::endl;
        return kCommFault;
    }
    using Outcome = ProgramDownload::Outcome;
    if (journalsProgramDownload(transfer.outcome())) {
        const bool completed = transfer.outcome() == Outcome::Completed;
        journalProgramDownload(link, transfer.boardIdentBefore(), completed,
                               completed ? readBoardIdentText(link) : std::string());
    }
    switch (transfer.outcome()) {
    case Outcome::Completed:
        return kDone;
    case Outcome::Declined:
        session.err() << "kolvenctl: not confirmed; nothing sent (--yes confirms)" << std::endl;
        return kCommFault;
    case Outcome::ProgramInvalid:
    case Outcome::ImageRefused:
        return kUsageError;
    case Outcome::Running:
    case Outcome::Offline:
    case Outcome::IdentInterrupted:
    case Outcome::Failed:
    case Outcome::Halted:
        break;
    }
    session.noteAccess("program download", AccessKind::Write, false);
    return kCommFault;
}

int upload(CliSession& session, const std::string& path, Clock& clock)
{
    RSComm& link = session.link();
    // The path is set before the link opens, and InUploadMode is set before the transfer object is
    // built on the same link.
    link.UploadFile(path);
    if (!session.open())
        return kCommFault;
    link.InUploadMode = true;
    ProgramUpload transfer(link);
    if (drive(session, transfer, 1, clock) == Drive::Interrupted) {
        session.err() << "kolvenctl: program upload interrupted; no file written" << std::endl;
        return kCommFault;
    }
    using Outcome = ProgramUpload::Outcome;
    switch (transfer.outcome()) {
    case Outcome::Completed:
        return kDone;
    // An upload takes the board type from the named file, which is why runProgram demands an
    // existing file in this direction as well.
    case Outcome::NoBoardType:
        session.err() << "kolvenctl: " << path << " names no board type; nothing uploaded" << std::endl;
        return kUsageError;
    case Outcome::WriteFailed:
        return kUsageError;
    case Outcome::Running:
    case Outcome::NotRequested:
    case Outcome::Offline:
    case Outcome::IdentInterrupted:
    case Outcome::Failed:
        break;
    }
    session.noteAccess("program upload", AccessKind::Read, false);
    return kCommFault;
}

} // namespace

int runProgram(CliSession& session, const CliOptions& options, Clock& clock)
{
    const std::string& path = options.args[1];
    if (!fileExists(path)) {
        session.err() << "kolvenctl: " << path << ": no such file" << std::endl;
        return kUsageError;
    }
    // Any first operand other than "download" means upload, so the word must have been checked
    // before this point.
    return options.args[0] == "download" ? download(session, path, clock) : upload(session, path, clock);
}

} // namespace kolven::cli
