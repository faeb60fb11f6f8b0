#include "frmBoardRead.h"
#include "frmCompareBoard.h"
#include "frmEventLog.h"
#include "frmMDIMain.h"

#include "FrameDialogs.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/BoardRead.h"
#include "shell/core/ChangeJournal.h"
#include "shell/core/DataSetCompare.h"
#include "shell/core/DataTransfer.h"

#include <algorithm>

void frmMDIMain::mnuFileCompareBoard_Click()
{
    if (!gRSComm)
        return;
    if (!gRSComm->OnlineMode || gRSComm->CommError) {
        m_prompter->ask("KOLVEN", "Compare with Board needs the link on line.", kolven::Buttons::Ok,
                        kolven::Icon::Information);
        return;
    }
    std::vector<kolven::CompareRow> rows;
    {
        frmBoardRead reading(*gRSComm, gDataSet, kolven::transferElements(kolven::kUploadAll, gMaxDataIndex), this);
        reading.exec();
        if (reading.read().result() == kolven::BoardRead::Result::Cancelled)
            return;
        if (reading.read().result() == kolven::BoardRead::Result::Failed) {
            m_prompter->ask("KOLVEN", "The board's values could not be read.", kolven::Buttons::Ok,
                            kolven::Icon::Exclamation);
            return;
        }
        rows = reading.read().rows();
    }
    frmCompareBoard dialog(rows, QStringLiteral("Data Set"), QStringLiteral("Board"), this);
    dialog.exec();
}

bool frmMDIMain::confirmDownloadAfterCompare(int selection)
{
    using kolven::BoardRead;
    const int kind = selection + 10;
    std::vector<kolven::CompareRow> rows;
    {
        frmBoardRead reading(*gRSComm, gDataSet, kolven::transferElements(kind, gMaxDataIndex), this);
        reading.exec();
        const auto result = reading.read().result();
        if (result == BoardRead::Result::Cancelled)
            return false;
        if (result == BoardRead::Result::Failed)
            return m_prompter->ask(kolven::transfer_text::kDownloadTitle, kolven::unreadDownloadQuestion(selection),
                                   kolven::Buttons::YesNo, kolven::Icon::Exclamation) == kolven::Answer::Yes;
        rows = reading.read().rows();
    }
    // The table stays open above the question, which is centred on the window below it;
    // where something differs, only that is shown.
    frmCompareBoard table(rows, QStringLiteral("Data Set"), QStringLiteral("Board"), this);
    table.setModal(false);
    table.setAttribute(Qt::WA_ShowWithoutActivating);
    table.showOnlyDiffering(kolven::differingRows(rows) > 0);
    const QRect area = geometry();
    table.setGeometry(area.x() + 40, area.y() + 20, std::max(area.width() - 80, 600),
                      std::max(area.height() / 2 - 110, 240));
    table.show();
    return m_prompter->ask(kolven::transfer_text::kDownloadTitle, kolven::compareDownloadQuestion(rows, selection),
                           kolven::Buttons::YesNo, kolven::Icon::Question) == kolven::Answer::Yes;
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
