#include "FrameHarness.h"

#include "link/ProgramFolder.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/StatusPanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace kolven::test {

kolven::ViewTable FakeViews::table()
{
    const char* captions[] = {"Main Display", "Set-up Parameters", "Shift Data", "I/O States"};
    kolven::ViewTable views;
    for (int i = 0; i < 4; ++i) {
        const QString caption = QString::fromLatin1(captions[i]);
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

void resetModuleState()
{
    gRSComm = nullptr;
    gCommObj = nullptr;
    gDataSet = {};
    gSavedDataSet = {};
    gDefaultDataSet = {};
    gFileDataSet = {};
    gMaxDataIndex = 0;
    gVersionTag.clear();
    gNewFile = true;
    gOfflineEditing = false;
    gNumSpindles = 0;
    gMachineConfigRead = false;
    gTransferMode = 0;
    gWaitMode = 0;
    gSystemMessage.clear();
    gPrintSetupParams = true;
    gPrintShiftData = true;
    gFileNameCaption = "[unnamed]";
    gFileNamePath.clear();
    gFileNameTitle.clear();
    gFileExportPath.clear();
    gProgramFilePath.clear();
    gUploadNOW.clear();
}

FrameHarness::FrameHarness()
{
    resetModuleState();
    setProgramFolder(folder.path().toStdString());
    QDir(folder.path()).mkpath(QStringLiteral("Support"));
    QDir(folder.path()).mkpath(QStringLiteral("Help"));
    writeFile(QStringLiteral("Support/FaultErrCodes.txt"),
              "00,\"No fault\"\r\n03,\"Watchdog, timer expired\"\r\n42,Link failure\r\n");

    auto owned = std::make_unique<board::InProcessPort>(protocol, clock);
    port = owned.get();
    FrameServices services;
    services.port = std::move(owned);
    services.prompter = &prompter;
    services.clock = &clock;
    services.dialogs = &dialogs;
    services.openUrl = [this](const QUrl& url) {
        openedUrls.push_back(url);
        return true;
    };
    frame = std::make_unique<frmMDIMain>(views.table(), std::move(services));
    timerStartedActive = frame->backgroundTimer()->isActive();
    frame->backgroundTimer()->stop();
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
    QFile file(folder.filePath(relative));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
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

} // namespace kolven::test
