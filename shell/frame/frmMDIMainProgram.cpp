#include "frmMDIMain.h"

#include "FrameDialogs.h"
#include "FrameStatusBar.h"
#include "frmDownloadProg.h"

#include "link/ProgramImage.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"

#include <QFileInfo>
#include <QTimer>

namespace {

constexpr const char* kProgramFilter = "Vantor Files(*.qpx)|*.qpx|";
constexpr const char* kDownloadTitle = "Program Download";

} // namespace

void frmMDIMain::mnuFileDownloadProgram_Click()
{
    SelectProgramFile(kDownloadProgramMode);
}

void frmMDIMain::SelectProgramFile(int mode)
{
    if (!gRSComm)
        return;
    if (mode == kDownloadProgramMode && !gRSComm->OnlineMode) {
        if (!kolven::askSwitchToOnline(*m_prompter))
            return;
        mnuViewOnline_Click();
    }
    const QString path = CommonDialog1->openFileName(this, QString::fromStdString(gProgramFilePath),
                                                     QString::fromLatin1(kProgramFilter));
    if (path.isEmpty())
        return;
    gProgramFilePath = path.toStdString();
    gRSComm->DownloadFile(gProgramFilePath);
    if (!gRSComm->ValidProgram())
        return;
    if (mode == kDownloadProgramMode)
        DownloadProgram(path);
    else if (m_targetBoard)
        m_targetBoard(this, gProgramFilePath, *m_prompter);
}

void frmMDIMain::DownloadProgram(const QString& path)
{
    // A file the download would refuse is refused before anybody is asked to stop the machine.
    const kolven::ProgramImage image = kolven::readProgramImage(gRSComm->programFiles());
    if (image.refused) {
        m_prompter->ask(image.title, image.text, kolven::Buttons::Ok, image.icon);
        return;
    }
    const std::string question = "You are about to download \"" + QFileInfo(path).fileName().toStdString() +
                                 "\" to the K6290.\r\n\r\nDo you wish to continue?";
    if (m_prompter->askDefaultNo(kDownloadTitle, question, kolven::Buttons::YesNo, kolven::Icon::Question) !=
        kolven::Answer::Yes)
        return;
    bool completed = false;
    tmrBackgroungUpdate->stop();
    {
        frmDownloadProg progress(*gRSComm, *m_clock, this);
        progress.setCompletionBox(false);
        progress.exec();
        completed = progress.downloadCompleted();
    }
    tmrBackgroungUpdate->start();
    ApplyOnlineMode();
    if (completed)
        frameStatusBar()->sayDone(QStringLiteral("Program %1 downloaded to the board").arg(QFileInfo(path).fileName()));
}
