/*
 * Passes the report commands on to a connected ReportCommands object; without one they are
 * disabled and do nothing. The actions have to exist before connectReportCommands is called.
 */
#include "frmMDIMain.h"

#include "ReportCommands.h"

#include "shell/core/DataTransfer.h"

#include <QAction>

void frmMDIMain::connectReportCommands(kolven::ReportCommands* report)
{
    m_report = report;
    for (QAction* action : {mnuFilePrintSetup, mnuFilePrint, mnuFilePrintPreview})
        action->setEnabled(m_report != nullptr);
}

void frmMDIMain::mnuFilePrintSetup_Click()
{
    if (m_report)
        m_report->reportSetup(this);
}

void frmMDIMain::mnuFilePrint_Click()
{
    if (!m_report)
        return;
    // The report follows whether the upload was declined, completed or broken off, since the
    // result is not used.
    uploadFirstIfOnline(kolven::kSelectAllForSave);
    m_report->printReport(this, *m_prompter);
}

// The preview can print as well, so it offers the same upload first.
void frmMDIMain::mnuFilePrintPreview_Click()
{
    if (!m_report)
        return;
    uploadFirstIfOnline(kolven::kSelectAllForSave);
    m_report->previewReport(this, *m_prompter);
}
