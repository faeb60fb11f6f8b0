#pragma once

#include "CliOptions.h"
#include "CliPrompter.h"
#include "OverridePort.h"

#include "link/Clock.h"
#include "link/RSComm.h"
#include "link/SerialPort.h"

#include <iosfwd>
#include <string>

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
    std::ostream& err() { return m_err; }
    // True when standard error is a terminal (progress is shown there).
    bool interactive() const { return m_interactive; }
    // True when the board refused an access at some point of the run.
    bool boardRefused() const { return m_boardRefused; }
    // Records the outcome of the link call just made: a read the board refused, or a
    // write it refused in both attempts. The link keeps LastReadRefused until its
    // next read and LastWriteFailed until its next write, so a stale true only
    // repeats a refusal noted before.
    void noteAccess() { noteRefusal(m_link.LastReadRefused() || m_link.LastWriteFailed()); }
    void noteRefusal(bool refused) { m_boardRefused = m_boardRefused || refused; }

private:
    std::ostream& m_err;
    CliPrompter m_prompter;
    OverridePort m_port;
    RSComm m_link;
    bool m_boardRefused = false;
    bool m_interactive = false;
};

} // namespace kolven::cli
