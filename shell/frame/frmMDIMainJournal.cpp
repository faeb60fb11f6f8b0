#include "frmCompareBoard.h"
#include "frmEventLog.h"
#include "frmMDIMain.h"
#include "frmProcessing.h"

#include "FrameDialogs.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/ChangeJournal.h"
#include "shell/core/DataSetCompare.h"
#include "shell/core/DataTransfer.h"

void frmMDIMain::mnuFileCompareBoard_Click()
{
    if (!gRSComm)
        return;
    if (!gRSComm->OnlineMode || gRSComm->CommError) {
        m_prompter->ask("KOLVEN", "Compare with Board needs the link on line.", kolven::Buttons::Ok,
                        kolven::Icon::Information);
        return;
    }
    // The board's values at the data set's addresses, read as an upload reads them.
    DataSetRecord board = gDataSet;
    bool completed = false;
    {
        frmProcessing processing(*gRSComm, *m_prompter, board, kolven::kUploadAll, this);
        processing.exec();
        completed = processing.transfer().result() == kolven::ProcessDataSet::Result::Completed;
    }
    if (!completed)
        return;
    frmCompareBoard dialog(kolven::compareDataSets(gDataSet, board), QStringLiteral("Data Set"),
                           QStringLiteral("Board"), this);
    dialog.exec();
}

void frmMDIMain::mnuViewEventLog_Click()
{
    if (!m_journal)
        return;
    frmEventLog dialog(
        {m_journal->olderPath(), m_journal->path()},
        [this] {
            return CommonDialog1->saveFileName(this, QStringLiteral("events.csv"),
                                               QStringLiteral("CSV Files(*.csv)|*.csv|"),
                                               QStringLiteral("Export Event Log"));
        },
        [this](const QString& text) {
            m_prompter->ask("KOLVEN", text.toStdString(), kolven::Buttons::Ok, kolven::Icon::Exclamation);
        },
        this);
    dialog.exec();
}
