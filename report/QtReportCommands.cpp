/*
 * Runs the report's set-up, print and preview commands on one printer that is created on first
 * use. Printing asks for the printer and then hands the job to a wait window, held in a QPointer
 * that turns null when the window is deleted. The preview draws inside its own modal dialog
 * instead.
 */
#include "QtReportCommands.h"

#include "PrintDialogs.h"
#include "ReportPrinting.h"
#include "frmReportSetup.h"
#include "frmWaitDisplay.h"

#include "link/Prompter.h"
#include "shell/core/AppState.h"

#include <QFileInfo>
#include <QPrinter>

namespace kolven::report {

namespace {

constexpr std::int16_t kWaitReport = 1;

// The name a print job, or the PDF file the printer dialog proposes, starts with.
QString documentName()
{
    const QString title = QString::fromStdString(gFileNameTitle);
    if (title.isEmpty())
        return QStringLiteral("KOLVEN Report");
    // Only the last suffix is dropped: "line.2.dat" gives "KOLVEN Report line.2".
    return QStringLiteral("KOLVEN Report ") + QFileInfo(title).completeBaseName();
}

} // namespace

QtReportCommands::QtReportCommands(PrintDialogs* dialogs)
{
    // Dialogs passed in stay the caller's and must outlive this object; only the default ones are
    // owned here.
    if (dialogs) {
        m_dialogs = dialogs;
    } else {
        m_qtDialogs = std::make_unique<QtPrintDialogs>();
        m_dialogs = m_qtDialogs.get();
    }
}

QtReportCommands::~QtReportCommands()
{
    // The window was given the printer, so it is deleted before the members are destroyed;
    // deleting null does nothing.
    delete m_wait.data();
}

QPrinter& QtReportCommands::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void QtReportCommands::reportSetup(QWidget* frame)
{
    frmReportSetup dialog(frame);
    dialog.exec();
}

void QtReportCommands::printReport(QWidget* frame, Prompter& prompter)
{
    if (m_wait)
        return; // a job is still being generated
    QPrinter& target = printer();
    target.setDocName(documentName());
    if (!m_dialogs->choosePrinter(frame, target))
        return;
    // The mode is in place before the window's constructor runs.
    gWaitMode = kWaitReport;
    m_wait = new frmWaitDisplay(target, prompter, frame);
}

void QtReportCommands::previewReport(QWidget* frame, Prompter& prompter)
{
    QPrinter& target = printer();
    target.setDocName(documentName());
    // The preview's own Print button draws through here too.
    m_dialogs->preview(frame, target, [&prompter](QPrinter& pages) {
        // The full name is needed because the member printReport hides the free function.
        if (!kolven::report::printReport(pages))
            prompter.ask("KOLVEN", printFailureText(pages), Buttons::Ok, Icon::Exclamation);
    });
}

} // namespace kolven::report
