#include "FrameHarness.h"
#include "PdfText.h"
#include "QtTestMain.h"
#include "ReportPdf.h"

#include "report/PrintDialogs.h"
#include "report/QtReportCommands.h"
#include "report/frmReportSetup.h"
#include "report/frmWaitDisplay.h"
#include "shell/core/AppState.h"
#include "shell/core/DateText.h"
#include "shell/core/RecentPlaces.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace kolven::test;
using kolven::Answer;

namespace {

// Answers the printer dialog with a PDF file on the test page, or Cancel when no
// file is set; the preview draws onto a PDF file too.
class ScriptedPrintDialogs final : public kolven::report::PrintDialogs {
public:
    bool choosePrinter(QWidget*, QPrinter& printer) override
    {
        // The count and both snapshots are taken before the Cancel return, so a cancelled command
        // still shows what the dialog was offered. The file name has to be read before toPdf(),
        // which replaces it.
        ++printerDialogs;
        fileAtPrinterDialog = printer.outputFileName();
        valueAtPrinterDialog = gDataSet.Values[122];
        if (outputFile.isEmpty())
            return false;
        toPdf(printer, outputFile);
        printer.setCopyCount(copies);
        return true;
    }
    void preview(QWidget*, QPrinter& printer, const std::function<void(QPrinter&)>& paint) override
    {
        // The paint callback runs before this returns, with no modal window and no wait, so a test
        // can go on straight after the preview command.
        ++previews;
        toPdf(printer, previewFile);
        paint(printer);
    }

    QString outputFile;
    QString previewFile;
    int copies = 1;
    int printerDialogs = 0;
    int previews = 0;
    int valueAtPrinterDialog = 0;
    QString fileAtPrinterDialog;

private:
    // Printing and preview get the same fixed page layout. Page breaks then do not depend on the
    // paper of the machine's default printer, and the two outputs can be compared page by page.
    static void toPdf(QPrinter& printer, const QString& file)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageLayout(testPageLayout());
    }
};

// An unreadable file gives a warning and an empty list. Tests therefore check the size before they
// index a page, since a failed QCOMPARE leaves the test function.
QList<PdfPage> pagesOf(const QString& path)
{
    QString error;
    auto pages = readPdfText(path, &error);
    if (!pages)
        qWarning("%s", qPrintable(error));
    return pages.value_or(QList<PdfPage>{});
}

} // namespace

// The report's commands in the frame: Report Setup, Print Report (Ctrl+P, toolbar
// button 6) with its printer dialog and wait window, and Print Preview.
class PrintCommandTest : public QObject {
    Q_OBJECT
private:
    // One folder serves all tests of the run, so a test that checks that its file does not exist
    // yet needs a name no earlier test has written.
    QTemporaryDir dir;
    std::unique_ptr<ScriptedPrintDialogs> dialogs;
    std::unique_ptr<kolven::report::QtReportCommands> commands;
    std::unique_ptr<FrameHarness> h;

    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Runs the print command and waits for its wait window to go.
    void printAndWait()
    {
        // The click returns while the report is still to be generated; the waiting macro turns the
        // event loop, which lets the job run. After Cancel there is no wait window and the wait
        // ends at once.
        h->frame->mnuFilePrint_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!commands->waitWindow(), 10000);
    }

private slots:
    void init()
    {
        dialogs = std::make_unique<ScriptedPrintDialogs>();
        commands = std::make_unique<kolven::report::QtReportCommands>(dialogs.get());
        h = std::make_unique<FrameHarness>(commands.get());
    }
    void cleanup()
    {
        // The frame was given a raw pointer to the commands, and the commands one to the dialogs.
        // Taking them down in the reverse of init() means no holder outlives what it points to.
        h.reset();
        commands.reset();
        dialogs.reset();
    }

    void commandsAreOffered()
    {
        for (const char* name : {"mnuFilePrintSetup", "mnuFilePrint", "mnuFilePrintPreview"})
            QVERIFY2(h->action(name)->isEnabled(), name);
        QCOMPARE(h->action("mnuFilePrint")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
        auto* printButton = h->frame->findChild<QToolBar*>(QStringLiteral("Toolbar1"))
                                ->findChild<QToolButton*>(QStringLiteral("Print"));
        QVERIFY(printButton && printButton->isEnabled());
        printButton->click(); // toolbar button 6 runs the print command (answered Cancel)
        QCOMPARE(dialogs->printerDialogs, 1);
        // This list hides the member function file() for the rest of the test. Separators become
        // "-" so that the end of the group can be compared too.
        QStringList file;
        for (QAction* a : h->frame->findChild<QMenu*>(QStringLiteral("mnuFile"))->actions())
            file << (a->isSeparator() ? QStringLiteral("-") : a->text());
        const qsizetype at = file.indexOf(QStringLiteral("&Report Setup"));
        // If the entry is missing, indexOf gives -1 and mid(-1, 4) yields at most three items, so
        // the comparison with four fails.
        QCOMPARE(file.mid(at, 4), (QStringList{"&Report Setup", "&Print Report...", "Print Pre&view...", "-"}));
    }

    // A report printed to a PDF file keeps its folder for the user; in the next run
    // the printer dialog proposes a file there (where no printer is set up, a PDF
    // file is all it can offer).
    void pdfReportsGoWhereTheLastOneWent()
    {
        // The folder must exist beforehand: a job into a missing folder fails, as
        // aFailedJobIsReported shows.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("reports")));
        dialogs->outputFile = file("reports/one.pdf");
        printAndWait();
        QCOMPARE(QString::fromStdString(kolven::recentPlaces().folder(kolven::FileKind::ReportPdf)), file("reports"));

        h->restart();
        // A second command object has nothing of the first one's printer, so a proposed folder
        // must come from the recent places.
        kolven::report::QtReportCommands nextRun(dialogs.get());
        // An empty file name makes the scripted dialog answer Cancel, so the second command stops
        // after the proposal has been recorded.
        dialogs->outputFile.clear();
        nextRun.printReport(h->frame.get(), h->prompter);
        // The machine decides which half is checked. With a printer set up, the dialog must open
        // without any file name, or the job would go to a file.
        if (QPrinterInfo::availablePrinters().isEmpty())
            QCOMPARE(QFileInfo(dialogs->fileAtPrinterDialog).absolutePath(), file("reports"));
        else
            QVERIFY(dialogs->fileAtPrinterDialog.isEmpty());
    }

    void cancelPrintsNothing()
    {
        // outputFile is still empty from init(), which means Cancel. The checks follow without a
        // wait because nothing may be left pending when the click returns.
        h->frame->mnuFilePrint_Click();
        QCOMPARE(dialogs->printerDialogs, 1);
        QVERIFY(!commands->waitWindow());
        QVERIFY(!h->frame->findChild<frmWaitDisplay*>());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(h->prompter.prompts.empty()); // off line: no upload question
        QCOMPARE(gWaitMode, std::int16_t(0));
    }

    void printsToPdfUnderTheWaitWindow()
    {
        dialogs->outputFile = file("print.pdf");
        // The click is made directly and not through printAndWait(), because the state between its
        // return and the next event loop turn is what is tested. Nothing before the QTRY line may
        // process events, or the report could already be written.
        h->frame->mnuFilePrint_Click();
        frmWaitDisplay* wait = commands->waitWindow();
        QVERIFY(wait);
        QVERIFY(wait->isVisible());
        QCOMPARE(wait->lblWaitDisplay->text(), QStringLiteral("Generating Report, Please Standby ..."));
        QCOMPARE(QApplication::activeModalWidget(), wait); // the frame takes no input meanwhile
        QCOMPARE(gWaitMode, std::int16_t(1));
        QVERIFY(!QFileInfo::exists(dialogs->outputFile)); // generated on a later turn, once shown
        QTRY_VERIFY_WITH_TIMEOUT(!commands->waitWindow(), 10000);

        const auto pages = pagesOf(dialogs->outputFile);
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[0].lineTexts()[0], QStringLiteral("KOLVEN Report: [unnamed]"));
        QVERIFY(h->prompter.prompts.empty());
        QCOMPARE(gWaitMode, std::int16_t(0));
    }

    void printsTheChosenSectionsAndCopies()
    {
        // Only the shift data is left, which takes two pages. Two copies make four pages, and the
        // page numbers start again at 1 for the second copy.
        gPrintSetupParams = false;
        dialogs->outputFile = file("copies.pdf");
        dialogs->copies = 2; // a PDF file cannot make copies: the report is drawn twice
        printAndWait();
        const auto pages = pagesOf(dialogs->outputFile);
        QCOMPARE(pages.size(), 4);
        QStringList numbers;
        for (const PdfPage& page : pages)
            numbers << page.lineTexts().last().section(QLatin1Char(' '), -1);
        QCOMPARE(numbers, (QStringList{"1", "2", "1", "2"}));
        QCOMPARE(pages[2].lineTexts()[1], QStringLiteral("Data Collection Counts (shift data)"));
    }

    void onLineAsksToUploadFirst()
    {
        // The upload brings memory word 1092 to Values[122], the entry the scripted dialog records
        // and the first set-up item prints. The one number 777 thus proves both the order of the
        // steps and the printed result.
        h->memory.setWord(1092, 777);
        h->goOnline();
        dialogs->outputFile = file("online.pdf");
        // The answer is queued before the command starts, because the question comes up while the
        // command runs.
        h->prompter.answer("KOLVEN", Answer::Yes);
        printAndWait();
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"KOLVEN"});
        QCOMPARE(h->prompter.prompts[0].text, std::string("Do you wish to first 'Upload Data' from the K6290?  "));
        QCOMPARE(dialogs->valueAtPrinterDialog, 777); // uploaded before the printer dialog
        const auto pages = pagesOf(dialogs->outputFile);
        QVERIFY(!pages.isEmpty());
        QVERIFY(pages[0].lineTexts().contains(QStringLiteral("1. Canfeed Enable Low Speed: 777")));
    }

    void previewDrawsThePagesPrintWould()
    {
        gDataSet.Values[133] = 21;
        dialogs->previewFile = file("preview.pdf");
        h->frame->mnuFilePrintPreview_Click();
        QCOMPARE(dialogs->previews, 1);
        dialogs->outputFile = file("printed.pdf");
        printAndWait();
        const auto preview = pagesOf(dialogs->previewFile);
        const auto printed = pagesOf(dialogs->outputFile);
        QCOMPARE(preview.size(), 3);
        QCOMPARE(preview.size(), printed.size());
        // The same lines but for the footer's time of day.
        const auto withoutTime = [](const PdfPage& page) {
            QStringList lines = page.lineTexts();
            // Keeps the last two words of the footer, such as "Page 2". The date goes together
            // with the time, so a run across midnight still matches.
            lines.last() = lines.last().section(QLatin1Char(' '), -2);
            return lines;
        };
        for (int i = 0; i < preview.size(); ++i)
            QCOMPARE(withoutTime(preview[i]), withoutTime(printed[i]));
        QVERIFY(h->prompter.prompts.empty());
    }

    void aFailedJobIsReported()
    {
        // The wait window must close after a failure too, otherwise printAndWait() would time out
        // before the message is looked at.
        dialogs->outputFile = file("no/such/folder/report.pdf");
        printAndWait();
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"KOLVEN"});
        QCOMPARE(h->prompter.prompts[0].text, "The report could not be printed.\r\n\r\nThe file " +
                                                  dialogs->outputFile.toStdString() + " could not be written.");
    }

    void reportSetupFromTheMenu()
    {
        // Triggering the action blocks in the dialog's modal loop, so the clicks are queued first
        // and run once that loop turns.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<frmReportSetup*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->chkReportOptions[1]->setChecked(false);
            dialog->cmdOk->click();
        });
        h->action("mnuFilePrintSetup")->trigger();
        QVERIFY(gPrintSetupParams);
        QVERIFY(!gPrintShiftData);
    }

    // The real printer dialog, with "Print to File (PDF)" chosen, prints the report to that file.
    void printDialogPrintsToAPdfFile()
    {
        kolven::report::QtReportCommands real;
        const QString out = file("dialog.pdf");
        // Starts out as a failure and is cleared only once the PDF entry and the file field are
        // found, so a dialog that never appears is reported as well.
        QString problem = QStringLiteral("no printer dialog");
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // These are the object names inside Qt's own dialog, so the lookup depends on Qt's
            // widgets and both results are checked for null.
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            const int pdf = printers ? printers->findText(QStringLiteral("Print to File (PDF)")) : -1;
            if (pdf < 0 || !name) {
                problem = QStringLiteral("no \"Print to File (PDF)\" entry");
                // The dialog has to be closed on this path too, or printReport() would not return.
                dialog->reject();
                return;
            }
            // The entry is chosen before the name is typed, so that nothing the change does to the
            // field can replace the name.
            printers->setCurrentIndex(pdf);
            name->setText(out);
            problem.clear();
            dialog->accept();
        });
        real.printReport(h->frame.get(), h->prompter);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QTRY_VERIFY_WITH_TIMEOUT(!real.waitWindow(), 10000);
        QCOMPARE(real.printer().outputFormat(), QPrinter::PdfFormat);
        // The real dialog keeps its own page layout, not the test page, so the number of pages is
        // worked out for that layout and not fixed at three.
        QCOMPARE(pagesOf(out).size(), expectedPages(real.printer()));
        QVERIFY(h->prompter.prompts.empty());
    }

    // The real preview shows the pages the printer would print.
    void previewDialogShowsThePages()
    {
        kolven::report::QtReportCommands real;
        // Stays -1 if the preview dialog or its page widget is not found, which tells that case
        // from a preview with no pages.
        int shown = -1;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto* pages = dialog->findChild<QPrintPreviewWidget*>())
                shown = pages->pageCount();
            dialog->reject();
        });
        // Returns only after the timer has rejected the dialog, so the page count has been taken
        // by then.
        real.previewReport(h->frame.get(), h->prompter);
        QCOMPARE(shown, expectedPages(real.printer()));
    }

private:
    // The pages of the working data set's report on a page laid out as `printer`'s.
    int expectedPages(const QPrinter& printer)
    {
        // Renders the same content once more and takes the count from the renderer, without
        // reading the file. The data set and both print options must not change between the
        // command under test and this call.
        QPdfWriter writer(file("expected.pdf"));
        writer.setPageLayout(printer.pageLayout());
        const auto content =
            kolven::report::localeContent(gDataSet.Values, gPrintSetupParams, gPrintShiftData, kolven::generalDateNow);
        return kolven::report::renderReport(writer, gFileNameCaption, content).pages;
    }
};

KOLVEN_QTEST_MAIN(PrintCommandTest)
#include "tst_printcommand.moc"
