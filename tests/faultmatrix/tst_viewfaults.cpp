#include "FaultMatrix.h"
#include "FrameHarness.h"
#include "QtTestMain.h"
#include "support/ViewSteps.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "views/ViewContext.h"
#include "views/frmSetup.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace kolven::test;

namespace {

// Field 1 of the Speed Parameters tab is W1094 (0x0446), element 123. The
// fault hits the reply to the byte after the address low byte 0x46: in a read
// the high byte of 1095, in a write the first data byte.
constexpr int kField = 1;
constexpr std::size_t kElement = 123;
constexpr int kTrigger = 0x46;

const char* const kCommBox = "WARNING - Communication Error!: Cannot Communicate with Target Board.|Verify RS-232 "
                             "Cable is Connected Between|COMM Port and PROG Port.";

} // namespace

// The Set-up view over the frame with a fault in the middle of its refresh
// read and of an entry-field write: what is shown, the link's and the frame's
// state, the board's memory, and where a typed value went.
class ViewFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        h = std::make_unique<FrameHarness>();
        kolven::views::setViewPrompter(&h->prompter);
        h->memory.setWord(1092, 1000);
        h->memory.setWord(1094, 1001);
        h->memory.setWord(1096, 1002);
        gDataSet.Values[kElement] = 555;
        gSavedDataSet = gDataSet;
        h->goOnline();
        view = openDrivenByTest<frmSetup>(900, 520);
        QVERIFY(runStepsUntil(*view, [this] { return text() == QStringLiteral("1001"); }));
        runSteps(*view, 10); // to the end of the pass
    }
    void cleanup()
    {
        view.reset();
        kolven::views::setViewPrompter(nullptr);
        h.reset();
    }

    void refreshRead_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("expectedBoxes");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("shownAfterFault"); // the field twelve steps on

        QTest::newRow("no fault") << Fault::None << QStringList{} << true << "2002";
        QTest::newRow("silent") << Fault::Silent << QStringList{kCommBox} << false << "555";
        QTest::newRow("pulled and put back") << Fault::PulledAndBack << QStringList{kCommBox} << true << "2002";
        QTest::newRow("wrong echo once") << Fault::WrongEchoOnce << QStringList{} << true << "2002";
        QTest::newRow("wrong echo twice") << Fault::WrongEchoTwice << QStringList{} << true << "1001";
        QTest::newRow("held 0.9 s") << Fault::Hold900 << QStringList{} << true << "2002";
        QTest::newRow("held 1.1 s") << Fault::Hold1100 << QStringList{} << true << "2002";
        QTest::newRow("hang-up") << Fault::HangUp << QStringList{} << false << "555";
    }

    // The field shows the board's value, the last good one or, off line, the
    // data set's: never the "0" of a failed read.
    void refreshRead()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, online);
        QFETCH(QString, shownAfterFault);

        h->memory.setWord(1094, 2002);
        const Memory before = h->memory.bytes();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        injector.arm(fault, kTrigger);
        QStringList seen;
        for (int i = 0; i < 12; ++i) {
            view->runRefreshStep();
            if (!seen.contains(text()))
                seen << text();
        }
        QCOMPARE(injector.fired(), fault == Fault::None ? 0 : fault == Fault::WrongEchoTwice ? 2 : 1);
        QCOMPARE(boxes(h->prompter), expectedBoxes);
        QCOMPARE(gRSComm->OnlineMode, online);
        QCOMPARE(h->modePanel(), online ? QStringLiteral("ONLINE") : QStringLiteral("COMM FAULT"));
        QCOMPARE(text(), shownAfterFault);
        for (const QString& shown : seen)
            QVERIFY2(shown == "1001" || shown == "2002" || shown == "555", qPrintable(shown));
        QCOMPARE(memoryChanges(before, h->memory.bytes()), QString());
        QCOMPARE(gDataSet.Values[kElement], 555);
        if (online) {
            QVERIFY(!gRSComm->CommError);
            QVERIFY(runStepsUntil(
                *view, [this] { return text() == QStringLiteral("2002"); }, 20));
        }
    }

    void entryWrite_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("expectedBoxes");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("reachedBoard");

        QTest::newRow("no fault") << Fault::None << QStringList{} << true << true;
        QTest::newRow("silent") << Fault::Silent << QStringList{kCommBox} << false << false;
        QTest::newRow("pulled and put back") << Fault::PulledAndBack << QStringList{kCommBox} << true << true;
        QTest::newRow("wrong echo once") << Fault::WrongEchoOnce << QStringList{} << true << true;
        QTest::newRow("wrong echo twice") << Fault::WrongEchoTwice << QStringList{} << true << true;
        QTest::newRow("held 0.9 s") << Fault::Hold900 << QStringList{} << true << true;
        QTest::newRow("held 1.1 s") << Fault::Hold1100 << QStringList{} << true << true;
        QTest::newRow("hang-up") << Fault::HangUp << QStringList{} << false << false;
    }

    // A value typed and committed while the line fails is in the board or
    // still in the working data set, which then differs from the saved one.
    void entryWrite()
    {
        QFETCH(Fault, fault);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, online);
        QFETCH(bool, reachedBoard);

        const Memory before = h->memory.bytes();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        injector.arm(fault, kTrigger);
        QLineEdit* edit = view->txtSetup[kField];
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1234")); // 0x04D2
        QTest::keyClick(edit, Qt::Key_Tab);
        runSteps(*view, 12);

        QCOMPARE(boxes(h->prompter), expectedBoxes);
        QCOMPARE(gRSComm->OnlineMode, online);
        QCOMPARE(h->modePanel(), online ? QStringLiteral("ONLINE") : QStringLiteral("COMM FAULT"));
        QCOMPARE(memoryChanges(before, h->memory.bytes()),
                 reachedBoard ? QStringLiteral("1094=d2 1095=04") : QString());
        QCOMPARE(gDataSet.Values[kElement], 1234);
        QVERIFY(gDataSet != gSavedDataSet);
        QCOMPARE(text(), QStringLiteral("1234"));
    }

private:
    QString text() const { return view->txtSetup[kField]->text(); }

    std::unique_ptr<FrameHarness> h;
    std::unique_ptr<frmSetup> view;
};

KOLVEN_QTEST_MAIN(ViewFaultMatrix)
#include "tst_viewfaults.moc"
