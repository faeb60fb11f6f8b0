#pragma once

#include "ScriptedDialogs.h"

#include "shell/frame/ReportCommands.h"
#include "shell/frame/ViewTable.h"
#include "shell/frame/frmMDIMain.h"
#include "tests/support/LinkRig.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kolven::test {

// Views that are plain labels, with a record of which ones were created.
struct FakeViews {
    kolven::ViewTable table();
    std::vector<int> created;               // view index per creation, in order
    std::vector<QPointer<QWidget>> widgets; // same order
};

// Report commands that only count how often each was run.
struct CountingReportCommands final : ReportCommands {
    void reportSetup(QWidget*) override { ++setups; }
    void printReport(QWidget*, Prompter&) override { ++prints; }
    void previewReport(QWidget*, Prompter&) override { ++previews; }
    int setups = 0;
    int prints = 0;
    int previews = 0;
};

// A frame window started on a fresh module state and the rig's program folder,
// talking to the rig's in-process board on its fake clock. Message boxes and the
// common dialogs are answered by script. The status timer is stopped: tests tick
// by hand. The frame makes its own RSComm, as at start-up; the rig's is not used.
class FrameHarness {
public:
    // `report`: the report's commands for the frame; `reportCommands` when null.
    explicit FrameHarness(ReportCommands* report = nullptr);
    ~FrameHarness();
    FrameHarness(const FrameHarness&) = delete;
    FrameHarness& operator=(const FrameHarness&) = delete;

    // Closes the frame (without its questions) and starts it again on a fresh module
    // state, as the next run of the program would: only the user's settings file stays.
    void restart();
    // Goes on line with the "Online Data" command; the board must answer.
    void goOnline();
    QString path(const QString& name) const { return QString::fromStdString(folder.file(name.toStdString())); }
    // Writes a file below the program folder.
    void writeFile(const QString& relative, const QByteArray& content) const;
    QString modePanel() const;
    QString statusText() const;
    // The status bar's brief notice of a success; empty when none is shown.
    QString notice() const;
    QAction* action(const char* name) const;
    // The position in the line log from which readsSince and writesSince count.
    std::size_t mark() const { return rig.mark(); }
    std::vector<int> readsSince(std::size_t from) const { return rig.readsSince(from); }
    std::vector<int> writesSince(std::size_t from) const { return rig.writesSince(from); }

    LinkRig rig;
    TempFolder& folder = rig.folder;
    FakeClock& clock = rig.clock;
    board::BoardMemory& memory = rig.memory;
    board::BoardProtocol& protocol = rig.protocol;
    board::InProcessPort* port = &rig.port;
    ScriptedPrompter& prompter = rig.prompter;
    ScriptedDialogs dialogs;
    CountingReportCommands reportCommands;
    FakeViews views;
    std::vector<QUrl> openedUrls;
    std::vector<std::string> targetBoardFiles; // the program file of each Target Board Interface opened
    // What the frame's device watch finds at the port's device, and the device it looked at last.
    std::optional<std::string> device = std::string("link 1");
    std::string deviceLookedAt;
    std::unique_ptr<frmMDIMain> frame;
    bool timerStartedActive = false;

private:
    void start(ReportCommands* report);
    ReportCommands* m_report = nullptr;
};

} // namespace kolven::test
