#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "tests/support/ProgramFiles.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace kolven::test;

// The Target Board Interface command of the frame: choosing the program file,
// its checks, and the window opened for it (counted by the harness).
class TargetBoardCommandTest : public QObject {
    Q_OBJECT
private slots:
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    void menuEntryAndButtonAreEnabled()
    {
        QAction* action = h->action("mnuViewTargetBoardStatus");
        QVERIFY(action->isEnabled());
        QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F5));
        auto* button = h->frame->findChild<QToolButton*>(QStringLiteral("Target Board Interface"));
        // QVERIFY leaves the test on failure, so the next line is not reached with a null button.
        QVERIFY(button && button->isEnabled());
        // Button and menu entry share one action, so enabling or disabling it affects both.
        QCOMPARE(button->defaultAction(), action);
    }

    // No on-line question: the window itself offers to go on line.
    void opensOfflineWithoutAQuestion()
    {
        const std::string qpx = writeProgram(h->folder, "PRESS", ProgramFileSet{});
        h->dialogs.openAnswers.push_back(QString::fromStdString(qpx));
        h->action("mnuViewTargetBoardStatus")->trigger();
        QVERIFY(h->prompter.prompts.empty());
        QCOMPARE(h->dialogs.calls.size(), std::size_t(1));
        QCOMPARE(h->dialogs.calls[0].filter, QStringLiteral("Vantor Files(*.qpx)|*.qpx|"));
        QCOMPARE(h->targetBoardFiles, std::vector<std::string>{qpx});
        QCOMPARE(gProgramFilePath, qpx);
        QVERIFY(!gRSComm->OnlineMode);
        QVERIFY(h->port->log().empty());
    }

    // Reading the board's fault codes needs no program file: Cancel opens the window without one.
    void cancelOpensTheWindowWithoutAProgramFile()
    {
        h->action("mnuViewTargetBoardStatus")->trigger();
        QCOMPARE(h->targetBoardFiles, std::vector<std::string>{std::string()});
        QVERIFY(h->prompter.prompts.empty());
        QVERIFY(gProgramFilePath.empty());
    }

    void anInvalidProgramOpensNothing()
    {
        ProgramFileSet limitSwitch;
        limitSwitch.qpx = "E,limit switch\r\n";
        h->dialogs.openAnswers.push_back(QString::fromStdString(writeProgram(h->folder, "PLS", limitSwitch)));
        h->action("mnuViewTargetBoardStatus")->trigger();
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"PLS Program Download"});
        QVERIFY(h->targetBoardFiles.empty());
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(TargetBoardCommandTest)
#include "tst_targetboardcommand.moc"
