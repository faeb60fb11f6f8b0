#pragma once

#include "CliOptions.h"
#include "CliPrompter.h"
#include "LineWatch.h"
#include "OverridePort.h"

#include "link/Clock.h"
#include "link/PosixSerialPort.h"
#include "link/RSComm.h"

#include <iosfwd>
#include <string>

namespace kolven::cli {

// Everything one run of kolvenctl works with: the program folder, the prompter,
// the serial port with the command line's overrides, the link and the data sets.
class CliSession {
public:
    CliSession(const CliOptions& options, std::ostream& err);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Opens the link; true when the board answered.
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
    LineWatch& watch() { return m_watch; }
    std::ostream& err() { return m_err; }
    // True when standard error is a terminal (progress is shown there).
    bool interactive() const { return m_interactive; }
    // True when the board refused an access at some point of the run.
    bool boardRefused() const { return m_boardRefused; }
    // Records the outcome of the access watched since the last watch().reset(): a
    // read the board refused, or a write it refused in both attempts. The link keeps
    // LastWriteFailed until its next write, so a stale true only repeats a refusal
    // noted before.
    void noteAccess() { m_boardRefused = m_boardRefused || m_watch.refused() || m_link.LastWriteFailed(); }

private:
    std::ostream& m_err;
    CliPrompter m_prompter;
    SystemClock m_clock;
    PosixSerialPort m_serial;
    OverridePort m_port;
    RSComm m_link;
    LineWatch m_watch;
    bool m_boardRefused = false;
    bool m_interactive = false;
};

// The program folder the GUI uses: the executable's folder when it holds Support,
// else the per-user data folder (…/KOLVEN).
std::string defaultProgramFolder();

} // namespace kolven::cli
