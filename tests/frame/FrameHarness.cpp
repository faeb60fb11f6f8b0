/*
 * Starts the frame window for a test with its outside services replaced by the rig's port and
 * clock, scripted prompts and dialogs, and callbacks that note what they were given. The
 * constructor and restart() both go through start(), which resets the module state, fills the
 * services and only then makes the frame. The frame is handed pointers into the harness, so the
 * destructor drops it first. The remaining methods drive that frame or read its panels back.
 */
#include "FrameHarness.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DeviceWatch.h"
#include "shell/core/RecentPlaces.h"
#include "shell/frame/FrameStatusBar.h"
#include "shell/frame/StatusPanel.h"
#include "tests/support/ModuleState.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace kolven::test {

kolven::ViewTable FakeViews::table()
{
    const char* captions[] = {"Main Display", "Set-up Parameters", "Shift Data", "I/O States"};
    kolven::ViewTable views;
    for (int i = 0; i < 4; ++i) {
        const QString caption = QString::fromLatin1(captions[i]);
        // The caption is captured by value because it belongs to one pass of the loop, and `this`
        // because each creation is recorded here; these FakeViews must therefore outlive the
        // table's makers.
        views[static_cast<std::size_t>(i)] = {caption, [this, i, caption](QWidget* parent) {
                                                  auto* label = new QLabel(caption, parent);
                                                  label->setWindowTitle(caption);
                                                  created.push_back(i);
                                                  widgets.emplace_back(label);
                                                  return label;
                                              }};
    }
    return views;
}

FrameHarness::FrameHarness(ReportCommands* report)
{
    folder.write("Support/FaultErrCodes.txt",
                 "00,\"No fault\"\r\n03,\"Watchdog, timer expired\"\r\n42,Link failure\r\n");
    std::filesystem::create_directories(folder.file("Help"));
    start(report);
}

void FrameHarness::restart()
{
    // The old frame has to go first: the assignment in start() would destroy it only after the new
    // one was built, on module state already reset.
    frame.reset();
    start(m_report);
}

void FrameHarness::start(ReportCommands* report)
{
    m_report = report;
    resetModuleState();
    // The user's remembered folders and files, kept in the test's folder, never the tester's.
    recentPlaces().load(folder.file("UserConfig/KOLVEN.cfg"));
    FrameServices services;
    services.port = &rig.port;
    services.prompter = &prompter;
    services.clock = &clock;
    services.dialogs = &dialogs;
    services.report = report ? report : &reportCommands;
    services.openUrl = [this](const QUrl& url) {
        openedUrls.push_back(url);
        return true;
    };
    services.targetBoard = [this](QWidget*, const std::string& programFile, Prompter&) {
        targetBoardFiles.push_back(programFile);
    };
    // `device` is read at each call, so a test can change it while the frame runs; nullopt comes
    // back with false beside it.
    services.deviceIdentity = [this](const std::string& path) {
        deviceLookedAt = path;
        return kolven::DeviceSeen{device, device.has_value()};
    };
    frame = std::make_unique<frmMDIMain>(views.table(), std::move(services));
    // Noted before the stop, since afterwards the flag could only be false.
    timerStartedActive = frame->backgroundTimer()->isActive();
    frame->backgroundTimer()->stop();
    frame->trendTimer()->stop(); // ticked by hand as well
}

FrameHarness::~FrameHarness()
{
    frame.reset();
    resetModuleState();
}

void FrameHarness::goOnline()
{
    frame->mnuViewOnline_Click();
    QVERIFY(gRSComm && gRSComm->OnlineMode);
}

void FrameHarness::writeFile(const QString& relative, const QByteArray& content) const
{
    folder.write(relative.toStdString(), content.toStdString());
}

QString FrameHarness::modePanel() const
{
    return frame->statusPanel(2)->text();
}

QString FrameHarness::statusText() const
{
    return frame->statusPanel(1)->text();
}

QAction* FrameHarness::action(const char* name) const
{
    return frame->findChild<QAction*>(QString::fromLatin1(name));
}

QString FrameHarness::notice() const
{
    return frame->frameStatusBar()->notice();
}

} // namespace kolven::test
