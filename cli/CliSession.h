#pragma once

#include "AccessReport.h"
#include "CliOptions.h"
#include "CliPrompter.h"
#include "OverridePort.h"

#include "link/Clock.h"
#include "link/RSComm.h"
#include "link/SerialPort.h"
#include "shell/core/ChangeJournal.h"
#include "shell/core/JournalRecorder.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kolven::cli {

// What a run takes from outside: the line, the time, and whether standard error
// is a terminal (progress is shown there). kolvenctl passes the POSIX port and the
// system clock; tests pass the in-process board and a fake clock.
struct CliContext {
    SerialPort& port;
    Clock& clock;
    bool interactive = false;
};

// Everything one run of kolvenctl works with: the program folder, the prompter,
// the serial port with the command line's overrides, the link and the data sets.
class CliSession {
public:
    CliSession(const CliOptions& options, std::ostream& err, const CliContext& context);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Opens the link; true when the board answered. Otherwise says why on the error stream.
    bool open();
    // Says goodbye to the board and closes the port (also done on destruction).
    void close();

    // The exit status the link's state calls for: a fault or refusal, else a refused value, else done.
    int linkStatus() const;
    // Shows a message box text as the GUI would, on standard error.
    void tell(const std::string& title, const std::string& text);

    // The current date and time as the system formats them.
    static std::string nowText();

    RSComm& link() { return m_link; }
    CliPrompter& prompter() { return m_prompter; }
    std::ostream& err() { return m_err; }
    // True when standard error is a terminal (progress is shown there).
    bool interactive() const { return m_interactive; }
    // True when an access failed at some point of the run without a communication
    // fault: refused by the board, or its replies came late.
    bool boardRefused() const { return m_boardRefused; }
    // Records the outcome of the register access just made (the link's flags say it)
    // and, when it failed, writes "kolvenctl: WHAT: REASON" on the error stream.
    // `faultBefore`: the link had a communication fault before the access. True when it failed.
    bool noteAccess(const std::string& what, AccessKind kind, bool faultBefore);
    void noteRefusal(bool refused) { m_boardRefused = m_boardRefused || refused; }
    // The change journal of this run: every controller write goes into it.
    JournalRecorder& journal() { return *m_recorder; }
    // Says on the error stream which bytes the board may have stored unasked
    // ("kolvenctl: B1279 may hold 255 after a late reply"); such a run never ends with 0.
    void noteStrayBytes(const std::vector<RSComm::StrayByte>& strays);
    bool strayBytesReported() const { return m_strayBytes; }

private:
    std::ostream& m_err;
    CliPrompter m_prompter;
    OverridePort m_port;
    RSComm m_link;
    std::unique_ptr<ChangeJournal> m_journal;
    std::unique_ptr<JournalRecorder> m_recorder;
    bool m_boardRefused = false;
    bool m_strayBytes = false;
    bool m_interactive = false;
};

} // namespace kolven::cli
