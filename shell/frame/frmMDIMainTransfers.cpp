#include "frmMDIMain.h"

#include "FrameSignals.h"
#include "FrameStatusBar.h"
#include "frmProcessing.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/DateText.h"
#include "shell/core/DownloadVerify.h"
#include "shell/core/SetupFileCommands.h"

std::string frmMDIMain::nowText() const
{
    return kolven::generalDateNow();
}

void frmMDIMain::mnuFileUploadData_Click(int index)
{
    UploadCommand(index);
}

void frmMDIMain::mnuFileDownloadData_Click(int index)
{
    DownloadCommand(index);
}

// The toolbar buttons themselves move everything; their drop-downs one group.
void frmMDIMain::tbrUpload_Click()
{
    UploadCommand(kolven::kSelectAll);
}

void frmMDIMain::tbrDownload_Click()
{
    DownloadCommand(kolven::kSelectAll);
}

bool frmMDIMain::UploadCommand(int selection)
{
    // The time is passed as a function, so it is read when it is asked for.
    if (const auto kind = kolven::uploadCommand(selection, *m_prompter, [this] { return nowText(); }))
        return TransferData(*kind);
    return false;
}

void frmMDIMain::DownloadCommand(int selection)
{
    if (!gRSComm ||
        (selection != kolven::kSelectSetup && selection != kolven::kSelectShift && selection != kolven::kSelectAll))
        return;
    // The question names what the download will change, so the board is read first:
    // off line, the switch to on line comes before it.
    if (!gRSComm->OnlineMode) {
        if (!kolven::askSwitchToOnline(*m_prompter))
            return;
        mnuViewOnline_Click();
        if (!gRSComm->OnlineMode)
            return; // going on line has said why it failed
    }
    if (confirmDownloadAfterCompare(selection))
        TransferData(selection + 10);
}

bool frmMDIMain::TransferData(int kind)
{
    if (!gRSComm)
        return false;
    if (!kolven::TransferData(kind, *gRSComm, *m_prompter, [this] { mnuViewOnline_Click(); }))
        return false;
    bool completed = false;
    std::vector<kolven::ProcessDataSet::Difference> differences;
    {
        // Its steps run where the link runs: their box goes through the link's prompter.
        frmProcessing processing(*gRSComm, gRSComm->engine().prompter(), gDataSet, gTransferMode, this);
        processing.exec();
        completed = processing.transfer().result() == kolven::ProcessDataSet::Result::Completed;
        differences = processing.transfer().differences();
    }
    if (!differences.empty())
        m_prompter->ask(kolven::verify_text::kTitle, kolven::verifyReportText(differences), kolven::Buttons::Ok,
                        kolven::Icon::Exclamation);
    if (kolven::isUploadKind(kind))
        emit kolven::FrameSignals::instance().dataSetChanged();
    if (completed)
        frameStatusBar()->sayDone(QString::fromStdString(kolven::transferDoneText(kind)));
    return completed;
}

// Returns true when no upload was wanted; false means one was wanted and did not complete.
bool frmMDIMain::uploadFirstIfOnline(int selection)
{
    if (gRSComm && gRSComm->OnlineMode && kolven::QueryUploadFirst(*m_prompter))
        return UploadCommand(selection);
    return true;
}
