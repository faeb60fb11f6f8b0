/*
 * Runs the File commands of the main window in a temporary folder and checks the files written,
 * the dialogs and boxes shown, the caption and the global data. Tests edit by writing to gDataSet
 * directly, and compare it with gSavedDataSet, the copy that a successful save or open brings up
 * to date. Answers for file dialogs and message boxes are queued before the command, because it
 * runs to its end within the call; a file dialog with no answer queued counts as cancelled. For
 * the online cases the harness supplies the device's memory and a protocol that can be made to
 * fall silent.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "shell/core/AppState.h"
#include "shell/core/DateText.h"
#include "shell/core/SetupFile.h"
#include "tests/support/ProgramFiles.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <ctime>
#include <filesystem>

using namespace kolven::test;
using kolven::Answer;

namespace {

// An unreadable or missing file gives an empty array, just as an empty file does, so a check that
// must tell them apart needs QFileInfo.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The export ends its last line with CR LF too, so splitting leaves one empty piece at the end:
// "a\r\nb\r\n" gives "a", "b" and "". Only that piece is dropped, so the count is that of the
// lines written, and an empty file gives an empty list.
QStringList exportLines(const QString& path)
{
    QString text = QString::fromLatin1(readAll(path));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// New, Open, Save, Save As and Export through the frame, with their dialogs and captions.
class FileCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Each test and each data row gets a new harness, and the tests count on it starting with an
    // unnamed, unchanged data set. cleanup() also runs after a failed check, so no window is left
    // over for the next test.
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    void saveAsThenOpenRoundTrip()
    {
        const QString a = h->path(QStringLiteral("A.sdt"));
        gDataSet.Values[122] = 640;
        gDataSet.Values[40] = -3;
        // Kept apart from gSavedDataSet, because New replaces both globals before the file is
        // opened again.
        const DataSetRecord saved = gDataSet;
        h->dialogs.saveAnswers.push_back(a);
        h->frame->mnuFileSave_Click(); // unnamed: Save runs Save As
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QCOMPARE(h->dialogs.calls[0].kind, QStringLiteral("save"));
        QCOMPARE(h->dialogs.calls[0].filter, QStringLiteral("Setup Files(*.sdt)|*.sdt|"));
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [A.sdt]"));
        QCOMPARE(QFileInfo(a).size(), qint64(1550));
        // The bytes 0D 00 are 13 in little-endian order, the number of characters in the tag after
        // them. The size, 2 + 13 = 15, is given because the zero byte would otherwise end the
        // string.
        QVERIFY(readAll(a).startsWith(QByteArray("\x0D\x00KOLVEN_R2.1.3", 15)));
        QVERIFY(!gNewFile);
        QCOMPARE(gSavedDataSet, gDataSet);

        h->frame->mnuFileNew_Click(); // clean: asks nothing
        QVERIFY(h->prompter.prompts.empty());
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [unnamed]"));
        // The default is back in place of 640, so the values compared after Open can only have
        // come from the file.
        QCOMPARE(gDataSet.Values[122], 600);

        h->dialogs.openAnswers.push_back(a);
        h->frame->mnuFileOpen_Click();
        QVERIFY(h->prompter.prompts.empty());
        QCOMPARE(h->dialogs.calls.back().kind, QStringLiteral("open"));
        QCOMPARE(h->dialogs.calls.back().startName, a); // the last file's path
        QCOMPARE(gDataSet, saved);
        QCOMPARE(gSavedDataSet, saved);
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [A.sdt]"));
        QVERIFY(!gUploadNOW.empty());

        // Close after the round trip asks nothing.
        QVERIFY(h->frame->close());
        QVERIFY(h->prompter.prompts.empty());
    }

    // No answer is queued, so the dialog is cancelled: the test looks only at where it would have
    // started, and at the caption staying as it was.
    void openStartsAtTheProgramFolder()
    {
        h->frame->mnuFileOpen_Click();
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QCOMPARE(h->dialogs.calls[0].startName, h->path(QStringLiteral("*.sdt")));
        QCOMPARE(h->dialogs.calls[0].filter, QStringLiteral("Setup Files(*.sdt)|*.sdt|"));
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [unnamed]"));
    }

    // Each kind of file's dialog starts where that kind was last chosen, also in the
    // next run; the settings live for the user, not in the program folder.
    void dialogsStartWhereTheirFilesWereLastAlsoAfterARestart()
    {
        // The folders have to exist before the saves, which do not create them; a save into a
        // missing folder fails.
        std::filesystem::create_directories(h->folder.file("jobs"));
        std::filesystem::create_directories(h->folder.file("exports"));
        std::filesystem::create_directories(h->folder.file("Programs/old"));
        const QString line3 = h->path(QStringLiteral("jobs/line3.sdt"));
        h->dialogs.saveAnswers.push_back(line3);
        h->frame->mnuFileSaveAs_Click();
        h->dialogs.saveAnswers.push_back(h->path(QStringLiteral("exports/shift.txt")));
        h->frame->mnuFileExport_Click();
        // Program files start in the program folder's Programs/, where the demo program lies.
        h->dialogs.openAnswers.push_back(
            QString::fromStdString(writeProgram(h->folder, "Programs/old/JOB", ProgramFileSet{})));
        h->frame->mnuViewTargetBoardStatus_Click();
        QCOMPARE(h->dialogs.calls.back().startName, h->path(QStringLiteral("Programs/")));

        h->restart();
        h->frame->mnuFileOpen_Click();
        QCOMPARE(h->dialogs.calls.back().startName, h->path(QStringLiteral("jobs/*.sdt")));
        h->frame->mnuFileExport_Click();
        QCOMPARE(h->dialogs.calls.back().startName, h->path(QStringLiteral("exports/")));
        h->frame->mnuViewTargetBoardStatus_Click();
        QCOMPARE(h->dialogs.calls.back().startName, h->path(QStringLiteral("Programs/old/")));
        QVERIFY(!std::filesystem::exists(h->folder.file("Support/KOLVEN.cfg")));
        QVERIFY(std::filesystem::exists(h->folder.file("UserConfig/KOLVEN.cfg")));
    }

    // File > the last four set-up files, newest first; one no longer there is taken off.
    void recentFilesListKeepsTheLastFour()
    {
        QStringList paths;
        // Five files for a list of four: a.sdt, the oldest, has to drop out.
        for (const char* name : {"a.sdt", "b.sdt", "c.sdt", "d.sdt", "e.sdt"}) {
            paths << h->path(QString::fromLatin1(name));
            h->dialogs.saveAnswers.push_back(paths.back());
            h->frame->mnuFileSaveAs_Click();
        }
        // The list is checked in a new run, so it must have been stored and read back, not just
        // kept in memory.
        h->restart();
        // The entries share one object name, and unused ones are hidden, not removed, so
        // visibility decides what counts as listed. findChildren() gives them in menu order, which
        // the index [2] below relies on.
        const auto shown = [this] {
            QStringList texts;
            for (QAction* a : h->frame->findChildren<QAction*>(QStringLiteral("mnuFileRecent")))
                if (a->isVisible())
                    texts << a->text();
            return texts;
        };
        QCOMPARE(shown(), (QStringList{"&1 e.sdt", "&2 d.sdt", "&3 c.sdt", "&4 b.sdt"}));

        auto* third = h->frame->findChildren<QAction*>(QStringLiteral("mnuFileRecent"))[2];
        third->trigger();
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [c.sdt]"));
        // Opening c.sdt moves it to the top without listing it twice; the files that stood above
        // it move down one and b.sdt stays fourth.
        QCOMPARE(shown(), (QStringList{"&1 c.sdt", "&2 e.sdt", "&3 d.sdt", "&4 b.sdt"}));

        // paths[3] is d.sdt, which now stands third in the list, hence index 2 again. Choosing it
        // shows one box, takes it off and renumbers b.sdt from 4 to 3, while c.sdt stays open.
        QFile::remove(paths[3]);
        h->frame->findChildren<QAction*>(QStringLiteral("mnuFileRecent"))[2]->trigger();
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"KOLVEN"});
        QCOMPARE(shown(), (QStringList{"&1 c.sdt", "&2 e.sdt", "&3 b.sdt"}));
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [c.sdt]"));
    }

    void newAfterEditsAnsweredNoDiscards()
    {
        gDataSet.Values[130] = 7;
        h->prompter.answer("KOLVEN", Answer::No);
        h->frame->mnuFileNew_Click();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(h->prompter.prompts[0].text, std::string("Save Changes to File?"));
        // 1 is the default, so the 7 is gone; and as the answer was No, no save dialog came up.
        QCOMPARE(gDataSet.Values[130], 1);
        QVERIFY(h->dialogs.calls.empty());
    }

    void newAfterEditsCancelledKeepsThem()
    {
        gDataSet.Values[130] = 7;
        h->prompter.answer("KOLVEN", Answer::Cancel);
        h->frame->mnuFileNew_Click();
        QCOMPARE(gDataSet.Values[130], 7);
    }

    void otherVersionAsksAndCountsAsChanged()
    {
        // Only the tag and one value differ from the defaults, so the file is well formed and the
        // question can come from nothing but the version.
        DataSetRecord old = gDefaultDataSet;
        old.VersionTag = "KOLVEN_R2.0.9";
        old.Values[123] = 1111;
        std::string reason;
        const auto bytes = kolven::encodeSetupRecord(old, reason);
        QVERIFY(bytes);
        const QString file = h->path(QStringLiteral("old.sdt"));
        h->writeFile(QStringLiteral("old.sdt"),
                     QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));

        h->prompter.answer("KOLVEN", Answer::Yes);
        h->dialogs.openAnswers.push_back(file);
        h->frame->mnuFileOpen_Click();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(h->prompter.prompts[0].text,
                 std::string("File created by set-up program version: KOLVEN_R2.0.9\r\nData tables may not be properly "
                             "aligned.\r\n\r\nDo you wish to continue?"));
        QCOMPARE(h->prompter.prompts[0].icon, kolven::Icon::Information);
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [old.sdt]"));
        QCOMPARE(gDataSet.Values[123], 1111);

        // Nothing was edited since Open, yet New asks about saving, because a file taken over from
        // another version counts as changed.
        h->frame->mnuFileNew_Click();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(2));
        QCOMPARE(h->prompter.prompts[1].text, std::string("Save Changes to File?"));
    }

    void otherVersionAnsweredNoChoosesAnotherFile()
    {
        DataSetRecord old = gDefaultDataSet;
        old.VersionTag = "KOLVEN_R2.0.9";
        std::string reason;
        const auto bytes = kolven::encodeSetupRecord(old, reason);
        h->writeFile(QStringLiteral("old.sdt"),
                     QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
        h->prompter.answer("KOLVEN", Answer::No);
        h->dialogs.openAnswers.push_back(h->path(QStringLiteral("old.sdt")));
        // No leads back to the Open dialog instead of ending the command. Only one file name was
        // queued, so two dialogs are counted and nothing is loaded.
        h->frame->mnuFileOpen_Click(); // the second dialog is cancelled
        QCOMPARE(h->dialogs.calls.size(), std::size_t(2));
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [unnamed]"));
        QCOMPARE(gDataSet, gDefaultDataSet);
    }

    void malformedFileIsRefusedWithAMessage_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The sizes are given so that the zero bytes stay in the content. The truncated tag, for
        // one, announces 13 characters but holds only 4 after its two length bytes, 6 bytes in
        // all.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated tag") << QByteArray("\x0D\x00KOLV", 6);
        QTest::newRow("huge count") << QByteArray("\x0D\x00KOLVEN_R2.1.3\x01\x00\xFF\xFF\xFF\x7F\x00\x00\x00\x00", 25);
        QTest::newRow("lower bound 1") << QByteArray(
            "\x0D\x00KOLVEN_R2.1.3\x01\x00\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00", 27);
    }
    void malformedFileIsRefusedWithAMessage()
    {
        QFETCH(QByteArray, content);
        // An edit that is neither the default 600 nor saved: it brings up the question about
        // unsaved changes first, and would show if the refused file had reset or partly filled the
        // data.
        gDataSet.Values[122] = 601;
        const DataSetRecord before = gDataSet;
        const DataSetRecord savedBefore = gSavedDataSet;
        h->writeFile(QStringLiteral("bad.sdt"), content);
        h->prompter.answer("KOLVEN", Answer::No); // unsaved changes: go on
        h->dialogs.openAnswers.push_back(h->path(QStringLiteral("bad.sdt")));
        h->frame->mnuFileOpen_Click();
        // The first box is the question answered No, the second the refusal, which has to name the
        // file.
        QCOMPARE(h->prompter.prompts.size(), std::size_t(2));
        const auto& box = h->prompter.prompts[1];
        QCOMPARE(box.title, std::string("KOLVEN"));
        QVERIFY(box.text.find(h->path(QStringLiteral("bad.sdt")).toStdString()) != std::string::npos);
        QCOMPARE(gDataSet, before);
        QCOMPARE(gSavedDataSet, savedBefore);
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [unnamed]"));
        // The time of opening must not be set by a file that was refused.
        QVERIFY(gUploadNOW.empty());
    }

    void failedSaveKeepsCaptionAndSavedCopy()
    {
        const QString a = h->path(QStringLiteral("A.sdt"));
        h->dialogs.saveAnswers.push_back(a);
        h->frame->mnuFileSaveAs_Click();
        const QByteArray first = readAll(a);
        // Makes the data differ from the saved copy, so a copy wrongly renewed by the failed save
        // below would be noticed.
        gDataSet.Values[124] = 390;
        const DataSetRecord savedBefore = gSavedDataSet;

        const QString nowhere = h->path(QStringLiteral("missing/B.sdt"));
        h->dialogs.saveAnswers.push_back(nowhere);
        h->frame->mnuFileSaveAs_Click();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(h->prompter.prompts[0].title, std::string("KOLVEN"));
        QVERIFY(h->prompter.prompts[0].text.find(nowhere.toStdString()) != std::string::npos);
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [A.sdt]"));
        QCOMPARE(gSavedDataSet, savedBefore);
        // The earlier file must keep its bytes too: the failed Save As neither writes to it nor
        // gives up its name.
        QCOMPARE(readAll(a), first);
    }

    void saveAsCancelledChangesNothing()
    {
        h->frame->mnuFileSaveAs_Click();
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QVERIFY(gNewFile);
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [unnamed]"));
    }

    void saveOnlineUploadsFirstWhenAsked()
    {
        const QString a = h->path(QStringLiteral("A.sdt"));
        h->dialogs.saveAnswers.push_back(a);
        h->frame->mnuFileSaveAs_Click();
        // These two words end up in Values[123] and Values[1]. They differ from what Save As has
        // just put into the file, so finding them there shows that the upload came first.
        h->memory.setWord(1094, 1234);
        h->memory.setWord(1020, 17);
        h->goOnline();
        h->prompter.answer("KOLVEN", Answer::Yes);
        h->frame->mnuFileSave_Click();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(h->prompter.prompts[0].text, std::string("Do you wish to first 'Upload Data' from the K6290?  "));
        QCOMPARE(h->prompter.prompts[0].icon, kolven::Icon::Question);
        QCOMPARE(gTransferMode, std::int16_t(4));
        DataSetRecord onDisk;
        // The file is read back instead of trusting gDataSet, which would hold the uploaded values
        // even if the save had run before the upload. The call gives a false result on success.
        QVERIFY(!kolven::readSetupFile(a.toStdString(), onDisk));
        QCOMPARE(onDisk.Values[123], 1234);
        QCOMPARE(onDisk.Values[1], 17);
        QCOMPARE(gSavedDataSet, gDataSet);
    }

    void exportFromAFreshStart()
    {
        const QString out = h->path(QStringLiteral("shift.txt"));
        h->dialogs.saveAnswers.push_back(out);
        h->frame->mnuFileExport_Click();
        QVERIFY(h->prompter.prompts.empty()); // off line: no upload question
        QCOMPARE(h->dialogs.calls[0].filter, QStringLiteral("Text Files(*.txt)|*.txt|"));
        QCOMPARE(h->dialogs.calls[0].title, QStringLiteral("Export Shift Data"));
        // The first export starts in the program folder, with no name chosen.
        QCOMPARE(h->dialogs.calls[0].startName, QString::fromStdString(h->folder.path()) + QLatin1Char('/'));
        QCOMPARE(gFileExportPath, out.toStdString());
        const QStringList lines = exportLines(out);
        QCOMPARE(lines.size(), 96);
        QCOMPARE(lines[0], QStringLiteral("untitled"));
        // Nothing has been opened or uploaded yet, so gUploadNOW is empty and the date line ends
        // after its label.
        QCOMPARE(lines[1], QStringLiteral("Date: "));
        QCOMPARE(lines[95], QStringLiteral("0"));
        QVERIFY(readAll(out).endsWith("0\r\n"));

        // The next export starts at the last one's path.
        h->frame->mnuFileExport_Click();
        // In the same run the dialog offers the whole path of the last export, not just its
        // folder.
        QCOMPARE(h->dialogs.calls[1].startName, out);
    }

    void exportAfterOpen()
    {
        const QString a = h->path(QStringLiteral("A.sdt"));
        gDataSet.Values[85] = -3;
        h->dialogs.saveAnswers.push_back(a);
        h->frame->mnuFileSaveAs_Click();
        // New brings the defaults back, so the -3 found in the export must have come through the
        // file.
        h->frame->mnuFileNew_Click();
        h->dialogs.openAnswers.push_back(a);
        const std::time_t before = std::time(nullptr);
        h->frame->mnuFileOpen_Click();
        const std::time_t after = std::time(nullptr);
        // The time of the Open as kolvenctl writes it too.
        bool sameForm = false;
        // The clock may move on during Open, so the text is compared with each second from before
        // to after it. If `before` is 100 and `after` 101, either one may match.
        for (std::time_t t = before; t <= after; ++t)
            sameForm = sameForm || gUploadNOW == kolven::generalDateText(t);
        QVERIFY2(sameForm, gUploadNOW.c_str());
        const QString out = h->path(QStringLiteral("shift.txt"));
        h->dialogs.saveAnswers.push_back(out);
        h->frame->mnuFileExport_Click();
        const QStringList lines = exportLines(out);
        QCOMPARE(lines[0], QStringLiteral("A.sdt"));
        QCOMPARE(lines[1], QStringLiteral("Date: ") + QString::fromStdString(gUploadNOW));
        QVERIFY(!gUploadNOW.empty());
        // Values[85] lands on the 61st line of the export, index 60.
        QCOMPARE(lines[60], QStringLiteral("-3"));
    }

    void exportOnlineOffersShiftUpload()
    {
        // This word lands on the 14th line of the export, index 13. With 9 set only in the device,
        // it can get there only by way of the upload.
        h->memory.setWord(1124, 9);
        h->goOnline();
        h->prompter.answer("KOLVEN", Answer::Yes);
        const QString out = h->path(QStringLiteral("shift.txt"));
        h->dialogs.saveAnswers.push_back(out);
        h->frame->mnuFileExport_Click();
        // Exactly one box: the answer Yes starts the transfer without a second question.
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"KOLVEN"}); // no "Data Upload" question
        QCOMPARE(gTransferMode, std::int16_t(1));
        QCOMPARE(exportLines(out)[13], QStringLiteral("9"));
    }

    void failedExportIsReported()
    {
        const QString nowhere = h->path(QStringLiteral("missing/shift.txt"));
        h->dialogs.saveAnswers.push_back(nowhere);
        h->frame->mnuFileExport_Click();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(h->prompter.prompts[0].title, std::string("KOLVEN"));
        QVERIFY(h->prompter.prompts[0].text.find(nowhere.toStdString()) != std::string::npos);
        // The path is kept even though nothing was written, so gFileExportPath tells what was
        // chosen last, not what was exported last.
        QCOMPARE(gFileExportPath, nowhere.toStdString());
    }

    // The menu's Ctrl+X starts Export also while the cursor is in a text field;
    // Shift+Delete still cuts there.
    void ctrlXInATextFieldExports()
    {
        auto* field = new QLineEdit(h->frame->currentViewWidget());
        field->setText(QStringLiteral("123"));
        h->frame->show();
        // Shortcuts and focus work only in an active window, so the keys must not be sent before
        // this holds.
        QVERIFY(QTest::qWaitForWindowActive(h->frame.get()));
        field->show();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        // With all of it selected, a cut would empty the field. The text still being there after
        // the key press shows that the menu took Ctrl+X before the line edit could.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QCOMPARE(h->dialogs.calls[0].kind, QStringLiteral("save"));
        QCOMPARE(h->dialogs.calls[0].filter, QStringLiteral("Text Files(*.txt)|*.txt|"));
        QCOMPARE(field->text(), QStringLiteral("123"));

        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(field->text(), QString());
        // Still the one dialog from Ctrl+X, so Shift+Delete did its cut without starting an
        // export.
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
    }

    // Yes to "Save Changes to File?" and a save that does not happen: the command
    // stops as on Cancel, with the edits and the caption as they were.
    void unsavedEditsSurviveASaveThatDidNotHappen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("named"); // false: unnamed, and the Save As dialog is cancelled
        // Three commands, each with a failed save and a cancelled Save As, make six rows.
        for (const char* command : {"new", "open", "exit"}) {
            QTest::newRow(QByteArray(command) + " after a failed save") << QString::fromLatin1(command) << true;
            QTest::newRow(QByteArray(command) + " after a cancelled Save As") << QString::fromLatin1(command) << false;
        }
    }
    void unsavedEditsSurviveASaveThatDidNotHappen()
    {
        QFETCH(QString, command);
        QFETCH(bool, named);
        QString caption = QStringLiteral("KOLVEN - [unnamed]");
        if (named) {
            // The data set gets its name from a save that works; then the folder is deleted under
            // it, so the next save to the same path fails without a dialog.
            std::filesystem::create_directories(h->folder.file("sub"));
            h->dialogs.saveAnswers.push_back(h->path(QStringLiteral("sub/A.sdt")));
            h->frame->mnuFileSaveAs_Click();
            std::filesystem::remove_all(h->folder.file("sub")); // the next save fails
            caption = QStringLiteral("KOLVEN - [A.sdt]");
        }
        QCOMPARE(h->frame->windowTitle(), caption);
        gDataSet.Values[130] = 7;
        const DataSetRecord edited = gDataSet;
        const DataSetRecord saved = gSavedDataSet;
        // Counted here because the named case has already used one dialog to get its name.
        const std::size_t dialogsBefore = h->dialogs.calls.size();
        h->prompter.answer("KOLVEN", Answer::Yes);
        if (command == QLatin1String("new"))
            h->frame->mnuFileNew_Click();
        else if (command == QLatin1String("open"))
            h->frame->mnuFileOpen_Click();
        else
            QVERIFY(!h->frame->close());
        QCOMPARE(gDataSet, edited);
        QCOMPARE(gSavedDataSet, saved);
        QCOMPARE(h->frame->windowTitle(), caption);
        // Only the save's own dialog (unnamed) was shown, never the Open dialog.
        QCOMPARE(h->dialogs.calls.size(), dialogsBefore + (named ? 0 : 1));
        if (!named)
            QCOMPARE(h->dialogs.calls.back().kind, QStringLiteral("save"));
        // A cancelled Save As adds no box, so only the question is counted there; a failed save
        // adds its own message to it.
        QCOMPARE(h->prompter.count("KOLVEN"), named ? 2 : 1); // the question, then the failed save's box
    }

    // Save and Export after an upload that did not complete write nothing.
    void failedUploadFirstWritesNothing()
    {
        const QString a = h->path(QStringLiteral("A.sdt"));
        // The file gets 42 where the device holds 17, so an upload that went through in spite of
        // the fault would change what is saved.
        gDataSet.Values[1] = 42;
        h->dialogs.saveAnswers.push_back(a);
        h->frame->mnuFileSaveAs_Click();
        const QByteArray before = readAll(a);
        h->memory.setWord(1020, 17);
        h->goOnline();
        // Set only after going online, which needs a device that answers; the fault then strikes
        // in the upload.
        h->protocol.faults().silent = true; // the cable is pulled

        gDataSet.Values[130] = 7;
        const DataSetRecord savedBefore = gSavedDataSet;
        h->prompter.answer("KOLVEN", Answer::Yes); // upload first
        h->frame->mnuFileSave_Click();
        QCOMPARE(readAll(a), before);
        QCOMPARE(gSavedDataSet, savedBefore);
        QCOMPARE(h->frame->windowTitle(), QStringLiteral("KOLVEN - [A.sdt]"));
        QCOMPARE(h->prompter.prompts.back().text, std::string("Error Processing Request\r\n\r\nProcess Not Complete"));

        // The device answers again just long enough to go online, so that Export too meets the
        // fault in its upload.
        h->protocol.faults().silent = false;
        h->goOnline();
        h->protocol.faults().silent = true;
        const std::size_t dialogsBefore = h->dialogs.calls.size();
        const QString out = h->path(QStringLiteral("shift.txt"));
        // A name is ready although the dialog should not appear: if Export went on after the
        // failed upload, it would write this file and the check below would find it.
        h->dialogs.saveAnswers.push_back(out);
        h->prompter.answer("KOLVEN", Answer::Yes);
        h->frame->mnuFileExport_Click();
        QCOMPARE(h->dialogs.calls.size(), dialogsBefore);
        QVERIFY(!QFileInfo::exists(out));
        // Takes back the name that no dialog has used.
        h->dialogs.saveAnswers.clear();
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(FileCommandsTest)
#include "tst_files.moc"
