#pragma once

#include "FaultMatrix.h"
#include "ScriptedDialogs.h"

#include "link/Clock.h"
#include "tests/support/BoardProcess.h"
#include "tests/support/ControlClient.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class frmMDIMain;
class frmSetup;

namespace kolven::test {

// The program's window as the program builds it: its link on a thread of its
// own, the system's serial port found through the port map, the system clock,
// the device watch, the four child views and the status timer, against
// kolven-board on a pty (9600 baud line timing, the machine paused, every byte
// traced). Only the boxes and the common dialogs are answered by script, on
// the window's thread, each stamped with the system clock.
class LinkThreadWindow {
public:
    LinkThreadWindow();
    ~LinkThreadWindow();
    LinkThreadWindow(const LinkThreadWindow&) = delete;
    LinkThreadWindow& operator=(const LinkThreadWindow&) = delete;

    // Why the board or the window did not start; empty when both did.
    const std::string& problem() const { return m_problem; }
    BoardProcess& board() { return *m_board; }
    frmMDIMain& frame() { return *m_frame; }
    // The Set-up view, shown by showSetupView().
    frmSetup* setupView() const;
    void showSetupView();
    // "Online Data" and the wait until the mode panel reads ONLINE (5 s at most).
    bool goOnline();
    QString modePanel() const;
    QString statusText() const;
    // Whether the link's thread has no job queued or running.
    bool linkIdle() const;

    // Sends `command` to the board from the link's thread as soon as the link has
    // sent a host byte for which `when(previous host byte, this byte)` holds; once.
    void onHostByte(std::function<bool(int previous, int value)> when, std::string command);
    // When that command was answered; empty while it has not been sent.
    std::optional<TimePoint> firedAt() const;

    // The board's 64 KiB as they stand.
    Memory memory();
    // Closes the window as the user does (File > Exit); whether it closed.
    bool close();
    // Ends the window as the program's end does, without its questions.
    void closeWithoutQuestions();
    // How often the board has stored a host write into byte `address` so far.
    int storedWrites(int address);

    SystemClock clock;
    ScriptedPrompter prompter{clock};
    ScriptedDialogs dialogs;

private:
    TempFolder m_folder;
    std::string m_previousFolder;
    std::string m_problem;
    std::unique_ptr<BoardProcess> m_board;
    std::unique_ptr<ControlClient> m_linkSide; // used on the link's thread only
    std::unique_ptr<frmMDIMain> m_frame;
    int m_dumps = 0;

    mutable std::mutex m_mutex;
    std::function<bool(int, int)> m_when;
    std::string m_command;
    int m_previous = -1;
    std::optional<TimePoint> m_firedAt;
};

} // namespace kolven::test
