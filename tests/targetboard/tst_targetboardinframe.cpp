/*
 * Opens the target board dialog over a real frame window and checks that both share one link
 * without disturbing each other. The frame's status timer runs while InitializeForm shows the
 * dialog, and a watcher timer waits until the first pass is done and a status poll was logged. It
 * then presses F1, notes the help page and closes the dialog.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/HelpWindow.h"
#include "targetboard/frmTargetBoard.h"
#include "tests/support/ProgramFiles.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>

using namespace kolven::test;

// The Target Board Interface over the frame window, on the frame's own link: F1,
// and the frame's status timer ticking between the dialog's reads.
class TargetBoardInFrameTest : public QObject {
    Q_OBJECT
private slots:
    void statusTimerTicksAndF1OpensItsPage()
    {
        FrameHarness h;
        // The pages must be in the harness folder before F1 is pressed.
        std::filesystem::copy(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Help")).toStdString(),
            h.folder.file("Help"), std::filesystem::copy_options::recursive);
        h.goOnline();
        h.frame->backgroundTimer()->start();
        // Taken before the dialog exists, so earlier polls do not count as ticks beside it.
        const std::size_t from = h.mark();

        frmTargetBoard dialog(*gRSComm, h.prompter, h.frame.get());
        QString page;
        bool timerTicked = false;
        QTimer watcher;
        watcher.setInterval(10);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            const auto reads = h.readsSince(from);
            // W98 is the status poll's alone.
            timerTicked = std::find(reads.begin(), reads.end(), 98) != reads.end();
            if (!dialog.isVisible() || !dialog.monitor() || !dialog.monitor()->FirstPassDone() || !timerTicked)
                return;
            watcher.stop();
            QTest::keyClick(dialog.tabTargetBoard, Qt::Key_F1);
            if (auto* help = h.frame->helpWindow())
                page = help->currentPage();
            dialog.cmdOk->click();
        });
        watcher.start();
        // Without this a condition never met would keep InitializeForm from returning.
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        dialog.InitializeForm(writeProgram(h.folder, "PRESS", ProgramFileSet{}));

        QVERIFY(timerTicked);
        QCOMPARE(page, QStringLiteral("target-board.html"));
        // The closed dialog must leave no exchange open on the shared link.
        QVERIFY(!gRSComm->Busy());
        QCOMPARE(h.modePanel(), QStringLiteral("ONLINE"));
    }
};

KOLVEN_QTEST_MAIN(TargetBoardInFrameTest)
#include "tst_targetboardinframe.moc"
