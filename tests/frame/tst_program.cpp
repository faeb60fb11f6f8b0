#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/ProgramTransfer.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/frmDownloadProg.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/TraceLog.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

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
        h->action("mnuFileDownloadProgram")->trigger();
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"Program Offline"});
        QVERIFY(h->dialogs.calls.empty());
        QVERIFY(h->port->log().empty());
    }

    void invalidProgramEndsWithoutAQuestion()
    {
        h->goOnline();
        ProgramFileSet wanted;
        wanted.rev.reset();
        h->dialogs.openAnswers.push_back(QString::fromStdString(writeProgram(h->folder, "JOB7", wanted)));
        h->frame->mnuFileDownloadProgram_Click();
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QCOMPARE(h->dialogs.calls[0].filter, QStringLiteral("Vantor Files(*.qpx)|*.qpx|"));
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"Program Download"});
        QVERIFY(h->prompter.prompts[0].text.find("Revision File is Not Valid") != std::string::npos);
        QCOMPARE(gProgramFilePath, h->folder.file("JOB7.qpx"));
    }

    void downloadRunsInTheProgressWindowWithTheStatusTimerOff()
    {
        h->goOnline();
        h->frame->backgroundTimer()->start();
        ProgramFileSet wanted;
        wanted.hex = hexImage(0x4000, 20);
        const QString qpx = QString::fromStdString(writeProgram(h->folder, "JOB7", wanted));
        h->dialogs.openAnswers.push_back(qpx);
        h->prompter.answer("Program Download", Answer::Yes);
        h->prompter.answer("Program Download - [AB1]", Answer::Yes);
        bool timerOff = false;
        bool windowUp = false;
        bool linkHeld = false;
        h->prompter.during = [&](const Prompt& p) {
            if (p.title != "Program Download - [AB1]")
                return;
            timerOff = !h->frame->backgroundTimer()->isActive();
            auto* window = qobject_cast<frmDownloadProg*>(QApplication::activeModalWidget());
            windowUp = window && window->isVisible() && window->windowTitle() == QStringLiteral("Program Download");
            linkHeld = gRSComm->Busy();
        };
        h->frame->mnuFileDownloadProgram_Click();

        QCOMPARE(h->prompter.prompts[0].text,
                 std::string("You are about to download \"JOB7.qpx\" to the K6290.\r\n\r\nDo you wish to continue?"));
        QVERIFY(timerOff);
        QVERIFY(windowUp);
        QVERIFY(linkHeld);
        QCOMPARE(h->prompter.titles().back(), std::string("Program Download"));
        QCOMPARE(h->prompter.prompts.back().text, std::string("Program Download Complete!"));
        QCOMPARE(h->memory.byte(0x4000), imageRecordBytes(0)[0]);
        QCOMPARE(h->memory.byte(0x413F), imageRecordBytes(19)[15]);
        QVERIFY(h->frame->backgroundTimer()->isActive());
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
        QVERIFY(!gRSComm->Busy());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void failedDownloadLeavesTheFrameOffline()
    {
        h->goOnline();
        ProgramFileSet wanted;
        wanted.hex = hexImage(0x4000, 4);
        h->dialogs.openAnswers.push_back(QString::fromStdString(writeProgram(h->folder, "JOB7", wanted)));
        h->prompter.whenUnscripted(kolven::Buttons::YesNo, Answer::Yes);
        h->prompter.whenUnscripted(kolven::Buttons::YesNoCancel, Answer::Yes);
        h->protocol.faults().wrongChecksumRecord = 2;
        h->frame->mnuFileDownloadProgram_Click();
        QCOMPARE(h->prompter.prompts.back().text, std::string("Checksum Error, Program Download Halted!"));
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
        QVERIFY(!gRSComm->OnlineMode);
    }

    // The label follows the transfer at each tick of the display timer; the window
    // cannot be closed while it runs.
    void progressLabelAndClosingRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("download") << 0
                                  << QStringList{"Sending Program at Address: ", "Writing to Program Address: 1F00H",
                                                 "Writing to Program Address: 1F10H", "Writing Program Ident ... "};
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
        wanted.hex = hexImage(0x1F00, 2);
        const std::string qpx = writeProgram(h->folder, "JOB", wanted);
        if (mode == 0)
            gRSComm->DownloadFile(qpx);
        else
            gRSComm->UploadFile(qpx);
        gRSComm->InUploadMode = mode == 1;
        h->prompter.whenUnscripted(kolven::Buttons::YesNoCancel, Answer::Yes);

        frmDownloadProg window(*gRSComm, h->clock, h->frame.get());
        window.SetTransferMode(static_cast<std::int16_t>(mode));
        auto* label = window.findChild<QLabel*>(QStringLiteral("lblWaitDisplay"));
        QVERIFY(window.isModal());
        QCOMPARE(window.findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 250);
        std::set<QString> seen{label->text()};
        bool closeRefused = false;
        TraceLog trace;
        gRSComm->setTrace([&](char, std::uint8_t, bool) {
            window.Timer1_Timer();
            seen.insert(label->text());
            if (!closeRefused && window.isVisible()) {
                window.close();
                window.reject();
                closeRefused = window.isVisible();
            }
        });
        window.exec();
        gRSComm->setTrace(nullptr);
        QVERIFY(closeRefused);
        QVERIFY(window.transfer() && window.transfer()->finished());
        QCOMPARE(window.transferMode(), std::int16_t(0));
        for (const QString& text : expected)
            QVERIFY2(seen.count(text) == 1, qPrintable(text));
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(ProgramTest)
#include "tst_program.moc"
