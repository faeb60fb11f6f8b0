#include "FaultMatrix.h"
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "targetboard/frmTargetBoard.h"
#include "tests/support/ProgramFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace kolven::test;
using kolven::targetboard::TargetBoardMonitor;

namespace {

const char* const kCommBox = "WARNING - Communication Error!: Cannot Communicate with Target Board.|Verify RS-232 "
                             "Cable is Connected Between|COMM Port and PROG Port.";
// The entry fields' loop reads B43017 (0xA809) and then, in its next cycle,
// B8180: the fault hits the echo of the high byte of 8180, shown in field 0.
constexpr int kTrigger = 0x09;
constexpr int kField = 0;

} // namespace

// The Target Board Interface's monitor loop over the frame with a fault in the
// middle of its entry-field reads: what the dialog shows, the mode, the board's
// memory, and the way back by "Go Online" once the cable is back.
class MonitorFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        h = std::make_unique<FrameHarness>();
        h->writeFile(QStringLiteral("Support/CommErrCodes.txt"), "00,No Error\r\n");
        h->memory.setByte(8180, 5);
        h->goOnline();
        ProgramFileSet wanted;
        wanted.qpx = "2,test program\r\n";
        wanted.rev = "PRESS13:07\r\n";
        dialog = std::make_unique<frmTargetBoard>(*gRSComm, h->prompter, h->frame.get());
        QVERIFY(dialog->prepare(writeProgram(h->folder, "PRESS", wanted)));
        dialog->show();
        dialog->monitorTimer()->stop();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QVERIFY(stepUntil([this] { return field() == QStringLiteral("05"); }));
        runSteps(8); // the rest of that cycle
    }
    void cleanup()
    {
        dialog.reset();
        h.reset();
    }

    void monitorLoop_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("expectedBoxes");
        QTest::addColumn<bool>("online");

        QTest::newRow("no fault") << Fault::None << QStringList{} << true;
        QTest::newRow("silent") << Fault::Silent << QStringList{kCommBox} << false;
        QTest::newRow("pulled and put back") << Fault::PulledAndBack << QStringList{kCommBox} << true;
        QTest::newRow("wrong echo once") << Fault::WrongEchoOnce << QStringList{} << true;
        QTest::newRow("held 0.9 s") << Fault::Hold900 << QStringList{} << true;
        QTest::newRow("held 1.1 s") << Fault::Hold1100 << QStringList{} << true;
        QTest::newRow("hang-up") << Fault::HangUp << QStringList{} << false;
    }

    void monitorLoop()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, online);

        h->memory.setByte(8180, 9);
        const Memory before = h->memory.bytes();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        injector.arm(fault, kTrigger);
        QStringList seen;
        for (int i = 0; i < 40; ++i) {
            dialog->runMonitorStep();
            dialog->monitorTimer()->stop();
            if (!seen.contains(field()))
                seen << field();
        }
        QCOMPARE(injector.fired(), fault == Fault::None ? 0 : 1);
        QCOMPARE(boxes(h->prompter), expectedBoxes);
        QCOMPARE(gRSComm->OnlineMode, online);
        QCOMPARE(h->modePanel(), online ? QStringLiteral("ONLINE") : QStringLiteral("COMM FAULT"));
        QCOMPARE(dialog->monitor()->OfflineShown(), !online);
        QCOMPARE(dialog->cmdGoOnline->isVisibleTo(dialog.get()), !online);
        for (const QString& shown : seen)
            QVERIFY2(shown == "05" || shown == "09", qPrintable(shown));
        QCOMPARE(memoryChanges(before, h->memory.bytes()), QString());
        if (online) {
            QCOMPARE(field(), QStringLiteral("09"));
            return;
        }
        QCOMPARE(dialog->faultText(0), QStringLiteral("Cannot Communicate with Target Board."));

        // The cable put back: Go Online brings the loop back with the board's value.
        h->protocol.faults() = {};
        QTest::mouseClick(dialog->cmdGoOnline, Qt::LeftButton);
        dialog->monitorTimer()->stop();
        QVERIFY(gRSComm->OnlineMode);
        QVERIFY(stepUntil([this] { return field() == QStringLiteral("09") && !dialog->monitor()->OfflineShown(); }));
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
    }

    // The fault pass after Go Online meets a wrong echo at the current fault code
    // B8176: the board's fault stays shown, never "Code = 00H".
    void refusedFaultCodeIsNoNoFault()
    {
        h->memory.setByte(8176, 0x45);
        dialog->cmdOk->click();
        dialog = std::make_unique<frmTargetBoard>(*gRSComm, h->prompter, h->frame.get());
        ProgramFileSet wanted;
        wanted.qpx = "2,test program\r\n";
        QVERIFY(dialog->prepare(writeProgram(h->folder, "PRESS2", wanted)));
        dialog->show();
        dialog->monitorTimer()->stop();
        QVERIFY(stepUntil([this] { return dialog->monitor()->FirstPassDone(); }));
        QCOMPARE(caption(), QStringLiteral("Current Fault: Code = 45H"));

        h->frame->mnuViewOffline_Click();
        QVERIFY(stepUntil([this] { return dialog->monitor()->OfflineShown(); }));
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        injector.arm(Fault::WrongEchoOnce, 0x01); // the read command: next is the echo of 8176's high byte
        QTest::mouseClick(dialog->cmdGoOnline, Qt::LeftButton);
        dialog->monitorTimer()->stop();
        QVERIFY(stepUntil([this] { return dialog->monitor()->FirstPassDone(); }));
        QCOMPARE(injector.fired(), 1);
        QCOMPARE(caption(), QStringLiteral("Current Fault: Code = 45H"));
        QVERIFY(gRSComm->OnlineMode && !gRSComm->CommError);
    }

private:
    QString caption() const { return dialog->lblTargetBoard[0]->text(); }
    QString field() const { return dialog->txtSetup[kField]->text(); }
    void runSteps(int count)
    {
        for (int i = 0; i < count; ++i) {
            dialog->runMonitorStep();
            dialog->monitorTimer()->stop();
        }
    }
    template <typename Done> bool stepUntil(Done done, int limit = 200)
    {
        for (int i = 0; i < limit && !done(); ++i)
            runSteps(1);
        return done();
    }

    std::unique_ptr<FrameHarness> h;
    std::unique_ptr<frmTargetBoard> dialog;
};

KOLVEN_QTEST_MAIN(MonitorFaultMatrix)
#include "tst_monitorfaults.moc"
