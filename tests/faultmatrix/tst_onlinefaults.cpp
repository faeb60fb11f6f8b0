#include "FaultMatrix.h"
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"

#include <QTest>

#include <memory>

using namespace kolven::test;

namespace {

const char* const kCommBox = "WARNING - Communication Error!: Cannot Communicate with Target Board.|Verify RS-232 "
                             "Cable is Connected Between|COMM Port and PROG Port.";

// Where the fault meets the switch to on line: the probe (the first byte), or
// the read of the spindle count B52 that follows it.
enum class At { Probe, SpindleEcho, SpindleData, AfterProbe };

} // namespace

Q_DECLARE_METATYPE(At)

// The "Online Data" command with the board failing at the probe or at the read
// of the spindle count: the boxes, the mode, what is read, and nothing written.
class OnlineFaultMatrix : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        h = std::make_unique<FrameHarness>();
        h->memory.setByte(52, 36);
    }
    void cleanup() { h.reset(); }

    void goingOnline_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<At>("at");
        QTest::addColumn<QStringList>("expectedBoxes");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("spindles"); // 0: not read (and read again at the next switch)

        QTest::newRow("no fault") << Fault::None << At::Probe << QStringList{} << true << 36;
        QTest::newRow("silent board") << Fault::Silent << At::Probe << QStringList{kCommBox} << false << 0;
        QTest::newRow("silent, put back at the box")
            << Fault::PulledAndBack << At::Probe << QStringList{kCommBox} << true << 36;
        // The probe's reply is not looked at.
        QTest::newRow("wrong echo at the probe") << Fault::WrongEchoOnce << At::Probe << QStringList{} << true << 36;
        QTest::newRow("wrong echo at B52") << Fault::WrongEchoOnce << At::SpindleEcho << QStringList{} << true << 0;
        QTest::newRow("probe held 0.9 s") << Fault::Hold900 << At::Probe << QStringList{} << true << 36;
        QTest::newRow("probe held 1.1 s") << Fault::Hold1100 << At::Probe << QStringList{} << true << 36;
        QTest::newRow("B52 held 0.9 s") << Fault::Hold900 << At::SpindleData << QStringList{} << true << 36;
        QTest::newRow("B52 held 1.1 s") << Fault::Hold1100 << At::SpindleData << QStringList{} << true << 36;
        QTest::newRow("hang-up after the probe") << Fault::HangUp << At::AfterProbe << QStringList{} << false << 0;
    }

    void goingOnline()
    {
        QFETCH(Fault, fault);
        QFETCH(At, at);
        QFETCH(QStringList, expectedBoxes);
        QFETCH(bool, online);
        QFETCH(int, spindles);

        const Memory before = h->memory.bytes();
        FaultInjector injector(*gRSComm, h->protocol, *h->port, h->prompter);
        switch (at) {
        case At::Probe:
            if (fault != Fault::None)
                injector.injectNow(fault);
            break;
        case At::SpindleEcho:
            injector.arm(fault, 0x01); // the read command: the next reply is the echo of B52's high byte
            break;
        case At::SpindleData:
            injector.arm(fault, 0x00); // B52's high byte: the next reply is its value
            break;
        case At::AfterProbe:
            injector.arm(fault, 0xFF);
            break;
        }
        const auto startedAt = h->clock.now();
        h->frame->mnuViewOnline_Click();

        QVERIFY(h->clock.now() - startedAt <= kLongestJob);
        QCOMPARE(boxes(h->prompter), expectedBoxes);
        QCOMPARE(gRSComm->OnlineMode, online);
        QCOMPARE(gRSComm->CommError, !online);
        QCOMPARE(gNumSpindles, std::int16_t(spindles));
        QCOMPARE(gMachineConfigRead, spindles != 0);
        QCOMPARE(memoryChanges(before, h->memory.bytes()), QString());
        if (fault != Fault::HangUp)
            QCOMPARE(h->modePanel(), online ? QStringLiteral("ONLINE") : QStringLiteral("COMM FAULT"));

        // Plugged in again: the next switch is on line and reads the count it has not read yet.
        h->protocol.faults() = {};
        h->frame->mnuViewOffline_Click();
        h->frame->mnuViewOnline_Click();
        QVERIFY(gRSComm->OnlineMode && !gRSComm->CommError);
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
        QCOMPARE(gNumSpindles, std::int16_t(36));
    }

    void portThatCannotOpen()
    {
        h->port->failNextOpen(kolven::systemError(19, "No such device", "/dev/ttyUSB0"));
        h->frame->mnuViewOnline_Click();
        QCOMPARE(boxes(h->prompter),
                 QStringList{"Comm Port Error: Error Number = 19|Error Source = /dev/ttyUSB0||No such device"});
        QVERIFY(!gRSComm->OnlineMode);
        QVERIFY(gRSComm->CommError);
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
        QVERIFY(h->port->log().empty());
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(OnlineFaultMatrix)
#include "tst_onlinefaults.moc"
