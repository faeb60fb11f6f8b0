/*
 * Runs the download and upload of programs between files in the harness's folder and an in-process
 * board. A test writes a set of program files, queues the replies to file dialogs and prompts, and
 * calls the menu command, which returns after its dialogs and transfer are over; replies therefore
 * have to be queued beforehand. The outcome is read from the prompts, the status bar notice, board
 * memory, the files or the journal. What happens during a transfer is observed through the
 * prompter's hook or the link's trace. The last test drives the progress window directly, without
 * the menu command.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/ProgramTransfer.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/ChangeJournal.h"
#include "shell/core/JournalLog.h"
#include "shell/core/JournalRecorder.h"
#include "shell/frame/frmDownloadProg.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/TextFiles.h"
#include "tests/support/TraceLog.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <set>

using namespace kolven::test;
using kolven::Answer;

// The Download Program command and its progress window, against the in-process board.
class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    void commandIsEnabled() { QVERIFY(h->action("mnuFileDownloadProgram")->isEnabled()); }

    void offlineAsksToGoOnlineAndNoEndsTheCommand()
    {
        // The frame starts off line and no reply is scripted, so the prompter's default answers
        // the question. The command must then stop before a file dialog opens or a byte is sent.
        h->action("mnuFileDownloadProgram")->trigger();
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"Program Offline"});
        QVERIFY(h->dialogs.calls.empty());
        QVERIFY(h->port->log().empty());
    }

    void invalidProgramEndsWithoutAQuestion()
    {
        h->goOnline();
        ProgramFileSet wanted;
        // Leaves the revision part out of the set, which is the one thing wrong with this program.
        wanted.rev.reset();
        h->dialogs.openAnswers.push_back(QString::fromStdString(writeProgram(h->folder, "JOB7", wanted)));
        h->frame->mnuFileDownloadProgram_Click();
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QCOMPARE(h->dialogs.calls[0].filter, QStringLiteral("Vantor Files(*.qpx)|*.qpx|"));
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"Program Download"});
        QVERIFY(h->prompter.prompts[0].text.find("Revision File is Not Valid") != std::string::npos);
        // The chosen path is remembered even though the program was refused.
        QCOMPARE(gProgramFilePath, h->folder.file("JOB7.qpx"));
    }

    void downloadRunsInTheProgressWindowWithTheStatusTimerOff()
    {
        h->goOnline();
        // Started by hand so that its stop during the download and its restart afterwards can both
        // be seen.
        h->frame->backgroundTimer()->start();
        ProgramFileSet wanted;
        // Twenty records of 16 bytes make 320 bytes, 140H, so the image fills 4000H to 413FH. The
        // memory checks below look at the first and the last of these.
        wanted.hex = hexImage(0x4000, 20);
        const QString qpx = QString::fromStdString(writeProgram(h->folder, "JOB7", wanted));
        h->dialogs.openAnswers.push_back(qpx);
        // The Program Backup question is left to the prompter's default, and the download goes on
        // without a copy being made.
        h->prompter.answer("Program Download", Answer::Yes);
        h->prompter.answer("Program Download - [AB1]", Answer::Yes);
        bool timerOff = false;
        bool windowUp = false;
        bool linkHeld = false;
        // The window, the stopped timer and the held link exist just while the download runs, so
        // they are sampled when its last question is up. The flags are checked after the command,
        // since QVERIFY would return from the lambda alone.
        h->prompter.during = [&](const Prompt& p) {
            if (p.title != "Program Download - [AB1]")
                return;
            timerOff = !h->frame->backgroundTimer()->isActive();
            auto* window = qobject_cast<frmDownloadProg*>(QApplication::activeModalWidget());
            windowUp = window && window->isVisible() && window->windowTitle() == QStringLiteral("Program Download");
            linkHeld = gRSComm->Busy();
        };
        h->frame->mnuFileDownloadProgram_Click();

        QCOMPARE(h->prompter.titles()[0], std::string("Program Backup"));
        QCOMPARE(h->prompter.prompts[1].text,
                 std::string("You are about to download \"JOB7.qpx\" to the K6290.\r\n\r\nDo you wish to continue?"));
        // Prompts 1 and 2 lead to overwriting the board's program, so No has to be the default
        // button in both.
        QVERIFY(h->prompter.prompts[1].defaultNo);
        QVERIFY(h->prompter.prompts[2].defaultNo);
        QVERIFY(timerOff);
        QVERIFY(windowUp);
        QVERIFY(linkHeld);
        // Success is told in the status bar, not in a box.
        QCOMPARE(h->prompter.titles(),
                 (std::vector<std::string>{"Program Backup", "Program Download", "Program Download - [AB1]"}));
        QVERIFY2(h->notice().startsWith(QStringLiteral("Program JOB7.qpx downloaded to the board at ")),
                 qPrintable(h->notice()));
        QCOMPARE(h->memory.byte(0x4000), imageRecordBytes(0)[0]);
        QCOMPARE(h->memory.byte(0x413F), imageRecordBytes(19)[15]);
        // What the command took for its run must be given back: the timer runs, the link is free
        // and no modal window is left.
        QVERIFY(h->frame->backgroundTimer()->isActive());
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
        QVERIFY(!gRSComm->Busy());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The journal's line of the download: the board's ident before (as the
    // download read it for its question) and after (read back as a link job).
    void downloadIsJournalledWithTheIdentBeforeAndAfter()
    {
        h->goOnline();
        const std::string old = "OLD";
        // The ident fills eight bytes from 61424, padded with blanks, followed by the checksum at
        // 61432 and the revision at 61433. The journal text below shows OLD without its padding.
        for (std::size_t i = 0; i < 8; ++i)
            h->memory.setByte(static_cast<std::uint16_t>(61424 + i), i < old.size() ? old[i] : ' ');
        h->memory.setByte(61432, 17);
        h->memory.setByte(61433, 2);
        ProgramFileSet wanted;
        wanted.hex = hexImage(0x4000, 4);
        const std::string qpx = writeProgram(h->folder, "JOB7", wanted);
        h->dialogs.openAnswers.push_back(QString::fromStdString(qpx));
        h->prompter.answer("Program Download", Answer::Yes);
        h->prompter.answer("Program Download - [AB1]", Answer::Yes);
        h->frame->mnuFileDownloadProgram_Click();

        QVERIFY(kolven::activeJournal());
        const auto read = kolven::readJournalFiles({kolven::activeJournal()->journal().path()});
        // Other tests may append to the same journal at the same time: the line is the one of this file.
        const auto found = std::find_if(read.entries.rbegin(), read.entries.rend(), [&](const kolven::JournalEntry& e) {
            return e.caption == "Program Download " + qpx;
        });
        // Must be checked before the iterator is dereferenced below.
        QVERIFY(found != read.entries.rend());
        const kolven::JournalEntry& line = *found;
        QCOMPARE(line.program, std::string("KOLVEN"));
        QCOMPARE(line.oldValue, std::optional<std::string>("OLD checksum 17 revision 2"));
        QCOMPARE(line.newValue, std::string("AB1 checksum 60 revision 5"));
        QCOMPARE(line.result, std::string("written"));
    }

    // A file the download would refuse is refused before the first question, with
    // the warning icon, and nothing crosses the line.
    void badImageIsRefusedBeforeAnyQuestion_data()
    {
        QTest::addColumn<QString>("hex"); // "-" for no image file
        QTest::addColumn<QString>("says");
        QTest::newRow("no image") << "-"
                                  << "JOB7.hex File Does Not Exist.";
        // ZZ is not a pair of hex digits, so the line cannot be read as a record at all.
        QTest::newRow("damaged line") << ":10400000ZZ\r\n"
                                      << "JOB7.hex, line 1, is not a program record:";
        // The record is well formed: 02 + C0 + 00 + 00 + 11 + 22 is F5H, and the checksum 0B
        // brings the sum to 100H. Its load address C000H is thus the sole reason to refuse it.
        QTest::newRow("outside the area") << ":02C0000011220B\r\n"
                                          << "JOB7.hex, line 1, loads the record at C000H";
    }
    void badImageIsRefusedBeforeAnyQuestion()
    {
        QFETCH(QString, hex);
        QFETCH(QString, says);
        h->goOnline();
        ProgramFileSet wanted;
        if (hex == QStringLiteral("-"))
            wanted.hex.reset();
        else
            wanted.hex = hex.toStdString();
        h->dialogs.openAnswers.push_back(QString::fromStdString(writeProgram(h->folder, "JOB7", wanted)));
        // A question that did appear would be answered Yes and the command would carry on, so a
        // check made too late would show as extra prompts or traffic.
        h->prompter.whenUnscripted(kolven::Buttons::YesNo, Answer::Yes);
        const auto mark = h->mark();
        h->frame->mnuFileDownloadProgram_Click();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
        const auto& box = h->prompter.prompts[0];
        QVERIFY2(box.text.find(says.toStdString()) != std::string::npos, box.text.c_str());
        QCOMPARE(box.buttons, kolven::Buttons::Ok);
        QCOMPARE(box.icon, kolven::Icon::Exclamation);
        // An unchanged mark means that nothing was sent or received since the file was chosen.
        QCOMPARE(h->mark(), mark);
        QVERIFY(h->notice().isEmpty());
    }

    void failedDownloadLeavesTheFrameOffline()
    {
        h->goOnline();
        ProgramFileSet wanted;
        wanted.hex = hexImage(0x4000, 4);
        h->dialogs.openAnswers.push_back(QString::fromStdString(writeProgram(h->folder, "JOB7", wanted)));
        // Declines the copy, so the fault below hits the download and not an upload before it. The
        // other questions get Yes through the two defaults that follow.
        h->prompter.answer("Program Backup", Answer::No);
        h->prompter.whenUnscripted(kolven::Buttons::YesNo, Answer::Yes);
        h->prompter.whenUnscripted(kolven::Buttons::YesNoCancel, Answer::Yes);
        // The image has four records, so the fault strikes with part of the program already sent.
        h->protocol.faults().wrongChecksumRecord = 2;
        h->frame->mnuFileDownloadProgram_Click();
        QCOMPARE(h->prompter.prompts.back().text, std::string("Checksum Error, Program Download Halted!"));
        // A halted transfer must end as a communication fault, not as a chosen off line.
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
        QVERIFY(!gRSComm->OnlineMode);
    }

    // File > Upload Program: a new program file names the K6290, and the board's
    // program lands in its siblings through the progress window's upload.
    void uploadProgramKeepsTheBoardsProgram()
    {
        h->goOnline();
        h->frame->backgroundTimer()->start();
        const std::string ident = "PRESS1\0\0";
        for (std::size_t i = 0; i < ident.size(); ++i)
            h->memory.setByte(static_cast<std::uint16_t>(61424 + i), static_cast<std::uint8_t>(ident[i]));
        h->memory.setByte(61432, 0x3A);
        h->memory.setByte(61433, 7);
        // These two bytes mark the ends of the uploaded range. BFFFH is the last byte of the
        // 16-byte record at BFF0H, which is looked for in the file below.
        h->memory.setByte(0x4000, 0x12);
        h->memory.setByte(0xBFFF, 0x34);
        h->dialogs.saveAnswers.push_back(h->path(QStringLiteral("BACK.qpx")));
        bool uploadWindowUp = false;
        // The progress window is gone by the time the command returns, so it is looked for at each
        // traced byte. Once it has been seen in upload mode the flag stays set.
        gRSComm->setTrace([&](char, std::uint8_t, bool) {
            auto* window = qobject_cast<frmDownloadProg*>(QApplication::activeModalWidget());
            uploadWindowUp = uploadWindowUp || (window && window->transferMode() == 1);
        });
        QVERIFY(h->action("mnuFileUploadProgram")->isEnabled());
        QCOMPARE(h->action("mnuFileUploadProgram")->text(), QStringLiteral("Upload Pro&gram..."));
        h->action("mnuFileUploadProgram")->trigger();
        // The trace refers to local variables of this test, so it has to be removed before they go
        // out of scope.
        gRSComm->setTrace(nullptr);

        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QCOMPARE(h->dialogs.calls[0].kind, QStringLiteral("save"));
        QCOMPARE(h->dialogs.calls[0].title, QStringLiteral("Upload Program"));
        QCOMPARE(h->dialogs.calls[0].filter, QStringLiteral("Vantor Files(*.qpx)|*.qpx|"));
        // Success is said in the status bar, not in a box.
        QVERIFY(h->prompter.prompts.empty());
        QVERIFY2(h->notice().startsWith(QStringLiteral("Board's program uploaded to BACK.qpx at ")),
                 qPrintable(h->notice()));
        QVERIFY(uploadWindowUp);
        QCOMPARE(readFile(h->folder.file("BACK.qpx")).substr(0, 2), std::string("D,"));
        // Eight ident bytes, four characters and the line end make 14; the length is given because
        // the text holds null characters. The checksum 3AH appears as "3:", a character for each
        // half of the byte counted up from '0', so that 10 gives ':'. The literal is split because
        // \0 followed by 3 would be read as one octal escape.
        QCOMPARE(readFile(h->folder.file("BACK.rev")), std::string("PRESS1\0\0"
                                                                   "3:07\r\n",
                                                                   14));
        const std::string hex = readFile(h->folder.file("BACK.hex"));
        // A match at position 0 means that the file starts with this record: 10H bytes at 4000H,
        // type 00, the first of them 12H as set above.
        QVERIFY(hex.rfind(":10400000"
                          "12",
                          0) == 0);
        QVERIFY(hex.find(":10BFF000") != std::string::npos);
        QVERIFY(h->frame->backgroundTimer()->isActive());
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));

        // The copy is a program that may be downloaded again.
        gRSComm->DownloadFile(h->folder.file("BACK.qpx"));
        QVERIFY(gRSComm->ValidProgram());
    }

    // Before a download the board's program may be kept: Yes uploads it first, and
    // a copy that was not made (its dialog cancelled) stops the download.
    void downloadOffersToKeepTheBoardsProgramFirst_data()
    {
        QTest::addColumn<bool>("copyChosen");
        QTest::newRow("copy made") << true;
        QTest::newRow("copy cancelled") << false;
    }
    void downloadOffersToKeepTheBoardsProgramFirst()
    {
        QFETCH(bool, copyChosen);
        h->goOnline();
        h->memory.setByte(0x4000, 0x5A);
        ProgramFileSet wanted;
        wanted.hex = hexImage(0x4000, 2);
        h->dialogs.openAnswers.push_back(QString::fromStdString(writeProgram(h->folder, "JOB7", wanted)));
        // With no save answer queued the file dialog counts as cancelled.
        if (copyChosen)
            h->dialogs.saveAnswers.push_back(h->path(QStringLiteral("OLD.qpx")));
        h->prompter.answer("Program Backup", Answer::Yes);
        h->prompter.answer("Program Download", Answer::Yes);
        h->prompter.answer("Program Download - [AB1]", Answer::Yes);
        h->frame->mnuFileDownloadProgram_Click();

        const auto titles = h->prompter.titles();
        QCOMPARE(titles.front(), std::string("Program Backup"));
        if (!copyChosen) {
            // The backup question must be the last one asked, and the byte at 4000H must still be
            // the old one.
            QCOMPARE(titles.size(), std::size_t(1));
            QCOMPARE(h->memory.byte(0x4000), std::uint8_t{0x5A});
            return;
        }
        QCOMPARE(titles[1], std::string("Program Download"));
        // The copy holds 5A while the board ends up with the new image's first byte, which proves
        // that the upload ran before the download.
        QVERIFY(readFile(h->folder.file("OLD.hex")).rfind(":104000005A", 0) == 0);
        QVERIFY2(h->notice().startsWith(QStringLiteral("Program JOB7.qpx downloaded to the board at ")),
                 qPrintable(h->notice()));
        QCOMPARE(h->memory.byte(0x4000), imageRecordBytes(0)[0]);
    }

    // The label follows the transfer at each tick of the display timer; the window
    // cannot be closed while it runs.
    void progressLabelAndClosingRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("download") << 0
                                  << QStringList{"Sending Program at Address: ", "Writing to Program Address: 2F00H",
                                                 "Writing to Program Address: 2F10H", "Writing Program Ident ... "};
        QTest::newRow("upload") << 1
                                << QStringList{"Reading Program at Address: ", "Reading Program Ident ... ",
                                               "Reading From Program Address: 2000H",
                                               "Reading From Program Address: 3FF0H"};
    }
    void progressLabelAndClosingRefused()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        h->goOnline();
        ProgramFileSet wanted;
        wanted.qpx = "4\r\n"; // R7752: uploads 0x2000..0x3FFF
        // Two records of 16 bytes at 2F00H and 2F10H, the two addresses the download row expects
        // to see in the label.
        wanted.hex = hexImage(0x2F00, 2);
        const std::string qpx = writeProgram(h->folder, "JOB", wanted);
        if (mode == 0)
            gRSComm->DownloadFile(qpx);
        else
            gRSComm->UploadFile(qpx);
        // The window is used here without the menu command, so the file, the direction flag and
        // the transfer mode are set by hand before it runs.
        gRSComm->InUploadMode = mode == 1;
        h->prompter.whenUnscripted(kolven::Buttons::YesNoCancel, Answer::Yes);

        frmDownloadProg window(*gRSComm, h->clock, h->frame.get());
        window.SetTransferMode(static_cast<std::int16_t>(mode));
        auto* label = window.findChild<QLabel*>(QStringLiteral("lblWaitDisplay"));
        QVERIFY(window.isModal());
        QCOMPARE(window.findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 250);
        // Starts with the text shown before the transfer begins.
        std::set<QString> seen{label->text()};
        bool closeRefused = false;
        TraceLog trace;
        // Calls the tick handler at each traced byte instead of relying on the 250 ms timer, which
        // could miss texts that stand for a shorter time.
        gRSComm->setTrace([&](char, std::uint8_t, bool) {
            window.Timer1_Timer();
            seen.insert(label->text());
            if (!closeRefused && window.isVisible()) {
                // Tries both ways out, closing the window and rejecting the dialog, one time while
                // the transfer runs. Still being visible afterwards means that both were refused.
                window.close();
                window.reject();
                closeRefused = window.isVisible();
            }
        });
        // Returns by itself when the transfer is over, since the attempts to close it were
        // refused.
        window.exec();
        gRSComm->setTrace(nullptr);
        QVERIFY(closeRefused);
        QVERIFY(window.transfer() && window.transfer()->finished());
        // The mode falls back to 0 after either direction, so an upload does not leave its 1
        // behind.
        QCOMPARE(window.transferMode(), std::int16_t(0));
        // The label may show other texts as well; the expected ones just have to be among those
        // seen.
        for (const QString& text : expected)
            QVERIFY2(seen.count(text) == 1, qPrintable(text));
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(ProgramTest)
#include "tst_program.moc"
