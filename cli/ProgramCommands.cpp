#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"

#include "base/TextFile.h"
#include "link/ProgramDownload.h"
#include "link/ProgramProgress.h"
#include "link/ProgramUpload.h"
#include "shell/core/BoardIdentText.h"

#include <csignal>
#include <ostream>

namespace kolven::cli {

namespace {

volatile std::sig_atomic_t gProgramInterrupted = 0;

extern "C" void onProgramInterrupt(int)
{
    gProgramInterrupted = 1;
}

// Ctrl+C while a transfer runs: caught, so that the driver decides what it means.
class InterruptCatcher {
public:
    InterruptCatcher() : m_previous(std::signal(SIGINT, onProgramInterrupt)) { gProgramInterrupted = 0; }
    ~InterruptCatcher() { std::signal(SIGINT, m_previous); }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;
    bool pressed() const { return gProgramInterrupted != 0; }
    void clear() { gProgramInterrupted = 0; }

private:
    void (*m_previous)(int);
};

enum class Drive { Ended, Interrupted };

// Runs the transfer step by step on the session's clock, with its progress on a
// terminal. Ctrl+C breaks off a transfer that has not touched the board yet; once
// it has, the press is ignored, with a word on standard error why.
Drive drive(CliSession& session, ProgramTransfer& transfer, int mode, Clock& clock)
{
    InterruptCatcher interrupt;
    std::string shown;
    for (;;) {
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
        if (interrupt.pressed()) {
            interrupt.clear();
            if (!transfer.boardCommitted())
                return Drive::Interrupted;
            session.prompter().setProgressLineOpen(false);
            session.err() << (shown.empty() ? "" : "\n")
                          << "kolvenctl: Ctrl+C ignored: the program is going into the board, which would be left "
                             "half-programmed"
                          << std::endl;
            shown.clear();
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
    // The ident before is not read: the download's own first bytes must be the first on the line.
    ProgramDownload transfer(link);
    if (drive(session, transfer, 0, clock) == Drive::Interrupted) {
        session.err() << "kolvenctl: program download interrupted before the board was touched" << std::endl;
        return kCommFault;
    }
    using Outcome = ProgramDownload::Outcome;
    if (transfer.outcome() != Outcome::Declined) {
        const bool completed = transfer.outcome() == Outcome::Completed;
        const std::string after = completed ? readBoardIdentText(link) : std::string();
        const ProgramFiles& files = link.programFiles();
        session.journal().recordJob("Program Download " + files.QPXFile, std::nullopt,
                                    after.empty() ? files.FileIdent + " checksum " + files.FileChecksum + " revision " +
                                                        files.FileRevision
                                                  : after,
                                    completed ? "written" : "failed");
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
        break;
    }
    session.noteAccess("program download", AccessKind::Write, false);
    return kCommFault;
}

int upload(CliSession& session, const std::string& path, Clock& clock)
{
    RSComm& link = session.link();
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
    return options.args[0] == "download" ? download(session, path, clock) : upload(session, path, clock);
}

} // namespace kolven::cli
