#include "QtTestMain.h"
#include "support/ViewSteps.h"
#include "support/ViewsTestBoard.h"

#include "link/InlineLinkRunner.h"
#include "link/ThreadLinkRunner.h"
#include "shell/core/LinkJobs.h"
#include "shell/frame/QtCompletionQueue.h"
#include "views/frmDisplayIO.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace kolven::views;

// The views' reads posted to a link runner: the step that posts returns before the
// value is shown, and the value comes with the completion on the window's thread.
class TestViewOnLinkThread : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { kolven::setLinkRunner(nullptr); }

    void aPostedReadShowsItsValueWithTheCompletion()
    {
        ViewsTestBoard board;
        board.memory.setFlag(18, true);
        QVERIFY(board.goOnline());
        QtCompletionQueue completions(this);
        kolven::InlineLinkRunner runner(board.link, completions);
        kolven::setLinkRunner(&runner);
        frmDisplayIO view;
        showDrivenByTest(view, 900, 700);
        board.clearLog();
        QVERIFY(runStepsUntil(view, [&] { return runner.pending(); })); // the first read (F18) goes out ...
        QCOMPARE(board.bytesRead(), std::vector<int>{34});
        QVERIFY(runner.pending());
        QCOMPARE(view.lblk6296State[0]->text(), QString("-")); // ... and is not shown yet
        view.runRefreshStep();                                 // a step while the read is out sends nothing
        QCOMPARE(board.bytesRead(), std::vector<int>{34});
        QTRY_COMPARE_WITH_TIMEOUT(view.lblk6296State[0]->text(), QString("ON"), 5000);
        QVERIFY(!runner.pending());
    }

    void valuesReadOnTheLinkThreadWaitForTheDisplayRate()
    {
        ViewsTestBoard board;
        board.memory.setFlag(18, true);
        board.memory.setWord(162, 4321);
        QVERIFY(board.goOnline());
        QtCompletionQueue completions(this);
        kolven::InlineLinkRunner runner(board.link, completions);
        kolven::setLinkRunner(&runner);
        frmDisplayIO view;
        showDrivenByTest(view, 900, 700);
        view.setDisplayIntervalMs(60 * 60 * 1000); // no display tick during the test
        board.clearLog();
        // Steps, and the completions between them, until `bytes` were read and no read is out.
        const auto readUntil = [&](std::size_t bytes) {
            const bool done = board.bytesRead().size() >= bytes && !runner.pending();
            if (!done && !runner.pending())
                view.runRefreshStep();
            return done;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readUntil(4), 5000); // F18 and W162
        QCOMPARE(view.lblk6296State[0]->text(), QString("-"));
        QCOMPARE(view.lblk6296State[2]->text(), QString("-"));
        view.showPendingValues(); // what the display tick does
        QCOMPARE(view.lblk6296State[0]->text(), QString("ON"));
        QCOMPARE(view.lblk6296State[2]->text(), QString("4321"));

        // A presentation drops the values not shown yet: off line shows no value read on line.
        board.memory.setWord(162, 1234);
        QTRY_VERIFY_WITH_TIMEOUT(readUntil(30), 5000); // the next pass's W162
        board.link.OnlineMode = false;
        QVERIFY(runStepsUntil(view, [&] { return view.OfflineShown(); }));
        view.showPendingValues();
        QVERIFY(view.lblk6296State[2]->text() != QString("1234"));
    }

    void readsOnTheLinkThreadKeepTheirOrder()
    {
        ViewsTestBoard board;
        board.memory.setWord(162, 4321);
        board.memory.setWord(120, 0x0F0F);
        QVERIFY(board.goOnline());
        QtCompletionQueue completions(this);
        {
            kolven::ThreadLinkRunner runner(board.link, completions);
            kolven::setLinkRunner(&runner);
            frmDisplayIO view;
            view.show(); // driven by its own timer now
            QTRY_COMPARE_WITH_TIMEOUT(view.lblk6296State[2]->text(), QString("4321"), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(view.lblSlot02State[0]->text() == "ON", 10000);
            view.hide();
            kolven::setLinkRunner(nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(!runner.pending(), 10000);
        }
        const std::vector<int> firstPass{34,  34,  162, 163, 164, 165, 166, 167, 180, 181, 112, 113, 184,
                                         185, 186, 187, 188, 189, 170, 171, 100, 101, 110, 111, 120, 121};
        const auto read = board.bytesRead();
        QVERIFY(read.size() >= firstPass.size());
        QCOMPARE(std::vector<int>(read.begin(), read.begin() + static_cast<long>(firstPass.size())), firstPass);
    }
};

KOLVEN_QTEST_MAIN(TestViewOnLinkThread)
#include "tst_viewonlinkthread.moc"
