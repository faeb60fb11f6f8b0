#pragma once

#include "ScriptedDialogs.h"

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "link/Clock.h"
#include "shell/frame/ViewTable.h"
#include "shell/frame/frmMDIMain.h"
#include "tests/support/HostTraffic.h"
#include "tests/support/ScriptedPrompter.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace kolven::test {

// Views that are plain labels, with a record of which ones were created.
struct FakeViews {
    kolven::ViewTable table();
    std::vector<int> created;               // view index per creation, in order
    std::vector<QPointer<QWidget>> widgets; // same order
};

// A frame window started on a fresh module state and a temporary program folder,
// talking to the in-process board on a fake clock. Message boxes and the common
// dialogs are answered by script. The status timer is stopped: tests tick by hand.
class FrameHarness {
public:
    FrameHarness();
    ~FrameHarness();
    FrameHarness(const FrameHarness&) = delete;
    FrameHarness& operator=(const FrameHarness&) = delete;

    // Goes on line with the "Online Data" command; the board must answer.
    void goOnline();
    QString path(const QString& name) const { return folder.filePath(name); }
    // Writes a file below the program folder.
    void writeFile(const QString& relative, const QByteArray& content) const;
    QString modePanel() const;
    QString statusText() const;
    QAction* action(const char* name) const;
    // The position in the line log from which readsSince and writesSince count.
    std::size_t mark() const { return port->log().size(); }
    std::vector<int> readsSince(std::size_t from) const { return readAddresses(port->log(), from); }
    std::vector<int> writesSince(std::size_t from) const { return writtenAddresses(port->log(), from); }

    QTemporaryDir folder;
    FakeClock clock;
    board::BoardMemory memory;
    board::BoardProtocol protocol{memory};
    board::InProcessPort* port = nullptr; // owned by the frame
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    FakeViews views;
    std::vector<QUrl> openedUrls;
    std::unique_ptr<frmMDIMain> frame;
    bool timerStartedActive = false;
};

// Puts the module-wide state back to what a new process starts with.
void resetModuleState();

} // namespace kolven::test
