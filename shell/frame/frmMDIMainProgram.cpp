#include "frmMDIMain.h"

#include "FrameDialogs.h"
#include "frmDownloadProg.h"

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
    if (path.isEmpty()) {
        // The fault codes and the board's own ident need no program file.
        if (mode == kTargetBoardMode && m_targetBoard)
            m_targetBoard(this, std::string(), *m_prompter);
        return;
    }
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
    const std::string question = "You are about to download \"" + QFileInfo(path).fileName().toStdString() +
                                 "\" to the K6290.\r\n\r\nDo you wish to continue?";
    if (m_prompter->ask(kDownloadTitle, question, kolven::Buttons::YesNo, kolven::Icon::Question) !=
        kolven::Answer::Yes)
        return;
    tmrBackgroungUpdate->stop();
    {
        frmDownloadProg progress(*gRSComm, *m_clock, this);
        progress.exec();
    }
    tmrBackgroungUpdate->start();
    ApplyOnlineMode();
}
