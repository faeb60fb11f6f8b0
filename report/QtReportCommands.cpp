#include "QtReportCommands.h"

#include "PrintDialogs.h"
#include "ReportPrinting.h"
#include "frmReportSetup.h"
#include "frmWaitDisplay.h"

#include "link/Prompter.h"
#include "shell/core/AppState.h"
#include "shell/core/RecentPlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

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

// Where no printer is set up, the printer dialog can only write a PDF file: it
// proposes one in the folder the last report went to. (With printers, the first
// choice stays the default printer.)
void proposePdfFolder(QPrinter& printer)
{
    const std::string& folder = recentPlaces().folder(FileKind::ReportPdf);
    if (folder.empty() || !printer.outputFileName().isEmpty() || !QPrinterInfo::availablePrinters().isEmpty())
        return;
    printer.setOutputFileName(QDir(QString::fromStdString(folder)).filePath(documentName() + QStringLiteral(".pdf")));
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
    proposePdfFolder(target);
    if (!m_dialogs->choosePrinter(frame, target))
        return;
    if (target.outputFormat() == QPrinter::PdfFormat && !target.outputFileName().isEmpty())
        recentPlaces().rememberFolderOf(FileKind::ReportPdf, target.outputFileName().toStdString());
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
