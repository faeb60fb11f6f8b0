/*
 * Runs the real kolvenctl program as a child process and judges it from outside, by its exit code,
 * its error output and the PDF file it leaves. The set-up file is saved once before the tests and
 * shared by them. Each test function takes its rows from the function of the same name ending in
 * _data, then starts the program through one helper and, where a report is expected, reads the PDF
 * back as lines of text. The last test repeats a run from a copied installation tree.
 */
#include "PdfText.h"
#include "QtTestMain.h"

#include "shell/core/AppState.h"
#include "shell/core/SetupFileCommands.h"
#include "tests/support/ModuleState.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kolven::test;

namespace {

// The default of -1 stands for a run that gave no exit code, so it cannot be taken for success (0)
// or for a refusal (2).
struct Run {
    int exitCode = -1;
    QString err;
};

// kolvenctl as a script runs it: no display named, US English numbers and paper.
Run kolvenctl(const QStringList& arguments, const QString& folder,
              const QString& program = QStringLiteral(KOLVENCTL_PROGRAM))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the display settings the test itself runs under. With them
    // gone, it has to manage without a display on its own.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // LC_ALL overrides the other locale variables. The grouping in 1,234,567 and the Letter page
    // width checked below both depend on it.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(program, QStringList{QStringLiteral("--folder"), folder} + arguments);
    // False if the program could not be started as well as after 60 seconds; both give the default
    // Run with exit code -1.
    if (!process.waitForFinished(60000))
        return {};
    // The exit code means something only after a normal exit, so a crash is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

// kolvenctl report: the printed report of a set-up file as a PDF file.
class KolvenctlReportTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    QString setupFile;

private slots:
    void initTestCase()
    {
        // The data set is global state: it is reset and initialised before the two values are set,
        // and reset again after saving. The child is a process of its own and gets the values only
        // through the saved file.
        resetModuleState();
        InitializeDataSets();
        // Comes back in the report as "1. Canfeed Enable Low Speed: 615", and the 1234567 below as
        // "1. Total Good Cans: 1,234,567".
        gDataSet.Values[122] = 615;
        gDataSet.Values[37] = 1234567;
        setupFile = dir.filePath(QStringLiteral("Line 3.sdt"));
        QVERIFY(!kolven::saveDataSetAs(setupFile.toStdString()).error);
        resetModuleState();
    }

    void writesTheChosenSections_data()
    {
        QTest::addColumn<QStringList>("sections");
        // One entry for each page expected, being the line under the report title. The list
        // therefore also fixes the page count: three pages by default, one for setup and two for
        // shift.
        QTest::addColumn<QStringList>("firstLines");
        QTest::newRow("default") << QStringList{}
                                 << QStringList{"Set-up Parameters", "Data Collection Counts (shift data)",
                                                "D. Lifetime Can Count"};
        QTest::newRow("setup") << QStringList{"--sections", "setup"} << QStringList{"Set-up Parameters"};
        QTest::newRow("shift") << QStringList{"--sections", "shift"}
                               << QStringList{"Data Collection Counts (shift data)", "D. Lifetime Can Count"};
    }
    void writesTheChosenSections()
    {
        QFETCH(QStringList, sections);
        QFETCH(QStringList, firstLines);
        const QString out = dir.filePath(QStringLiteral("out.pdf"));
        // The rows share one output path, so the previous row's PDF has to go first or it could
        // pass for this row's result.
        QFile::remove(out);
        const Run run = kolvenctl(QStringList{"report", setupFile, out} + sections, dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString()); // nothing but the file: no notes from the toolkit
        QString error;
        const auto pages = readPdfText(out, &error);
        QVERIFY2(pages, qPrintable(error));
        // Compared before the loop, which uses the page index on firstLines as well.
        QCOMPARE(pages->size(), firstLines.size());
        for (int i = 0; i < pages->size(); ++i) {
            const QStringList lines = (*pages)[i].lineTexts();
            QCOMPARE(lines[0], QStringLiteral("KOLVEN Report: [Line 3.sdt]"));
            QCOMPARE(lines[1], firstLines[i]);
            QVERIFY(lines.last().endsWith(QStringLiteral("Page %1").arg(i + 1)));
        }
        // 8.5 inches at 72 points an inch are 612 points; A4 would be about 595.
        QCOMPARE((*pages)[0].width, 612.0); // Letter for a US locale
        const QString all = (*pages)[0].lineTexts().join(QLatin1Char('\n'));
        // Which section is on the first page depends on the row, so the value looked for does too.
        if (firstLines[0].startsWith(QLatin1String("Set-up")))
            QVERIFY(all.contains(QLatin1String("1. Canfeed Enable Low Speed: 615")));
        else
            QVERIFY(all.contains(QLatin1String("1. Total Good Cans: 1,234,567")));
    }

    void refusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown section") << QStringList{"report", "a.sdt", "b.pdf", "--sections", "labels"}
                                         << "--sections takes setup, shift or both";
        QTest::newRow("no output") << QStringList{"report", "a.sdt"} << "report needs a set-up file and an output file";
        QTest::newRow("missing set-up file")
            << QStringList{"report", "missing.sdt", "b.pdf"} << "The file does not exist.";
        // SETUP and no/such are placeholders that the test replaces with real paths. Only the
        // start of the message is compared here, as what follows is not fixed by this row.
        QTest::newRow("output folder missing") << QStringList{"report", "SETUP", "no/such/folder/b.pdf"} << "KOLVEN: ";
    }
    void refusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // Replaces the text wherever it occurs in an argument, and upper and lower case count, so
        // "setup" would be left alone. Rows without the placeholders pass through unchanged.
        arguments.replaceInStrings(QStringLiteral("SETUP"), setupFile);
        // "no/such/folder/b.pdf" becomes a path below the temporary folder, where no such folder
        // is ever made.
        arguments.replaceInStrings(QStringLiteral("no/such"), dir.filePath(QStringLiteral("no/such")));
        const Run run = kolvenctl(arguments, dir.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("b.pdf"))));
    }

    // Installed, kolvenctl finds its helper in libexec/kolven beside bin/; without it, it says what is missing.
    void findsItsHelperInTheInstalledLayout_data()
    {
        QTest::addColumn<bool>("helperInstalled");
        QTest::newRow("helper in libexec/kolven") << true;
        QTest::newRow("helper missing") << false;
    }
    void findsItsHelperInTheInstalledLayout()
    {
        QFETCH(bool, helperInstalled);
        QTemporaryDir tree;
        QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("usr/bin")));
        // The helper's folder is made for both rows, so in the second one only the helper file
        // itself is absent.
        QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("usr/libexec/kolven")));
        const QString program = tree.filePath(QStringLiteral("usr/bin/kolvenctl"));
        const QString helper = tree.filePath(QStringLiteral("usr/libexec/kolven/kolvenctl-report"));
        // The copy keeps the file's permissions, so it can be run. Starting it from this tree
        // makes the helper beside it the one that counts, not the one in the build folder.
        QVERIFY(QFile::copy(QStringLiteral(KOLVENCTL_PROGRAM), program));
        if (helperInstalled)
            QVERIFY(QFile::copy(QStringLiteral(KOLVENCTL_REPORT_PROGRAM), helper));
        const QString out = tree.filePath(QStringLiteral("out.pdf"));
        const Run run = kolvenctl(QStringList{"report", setupFile, out}, dir.path(), program);
        if (helperInstalled) {
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.err, QString());
            QVERIFY(readPdfText(out));
        } else {
            QCOMPARE(run.exitCode, 2);
            // The message must name the full path inside the tree, which shows where the program
            // looked.
            QVERIFY2(run.err.contains(QStringLiteral("the report command needs ") + helper), qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(out));
        }
    }
};

// Supplies main for the one test class. The .moc file is included after it because a class with
// Q_OBJECT defined in a .cpp file needs its generated code in the same translation unit.
KOLVEN_QTEST_MAIN(KolvenctlReportTest)
#include "tst_kolvenctlreport.moc"
