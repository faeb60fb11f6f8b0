/*
 * Runs the frame's status tick by hand against a simulated board and checks the text it puts in
 * the status panel and in gSystemMessage. Tests set board memory or link faults through the
 * harness, call the tick, and compare both texts, the prompts and the port log. The tick keeps
 * state between calls, so the number and order of ticks matter in the tests about alerts. The last
 * test lets the real timer do the call.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/ConnectionState.h"
#include "shell/frame/StatusPanel.h"

#include <QTest>
#include <QTimer>

using namespace kolven::test;

namespace {
// Compared character for character and placed before each alarm text, so the dashes must match the
// frame's exactly.
const std::string kBanner = "------------------------------ ALARM MESSAGE ------------------------------";
}

// The status poll as the frame runs it: panel 1, the system message, the fault alert.
class StatusTickTest : public QObject {
    Q_OBJECT
private slots:
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    void offline()
    {
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(h->statusText(), QStringLiteral("System Message:  Program is Currently OFFLINE"));
        QCOMPARE(gSystemMessage, std::string("Set-up Program is Currently OFFLINE"));
        // Off line, a tick must not touch the port.
        QVERIFY(h->port->log().empty());
    }

    void commFaultOffline()
    {
        // Has to come before the click, so that the attempt to go on line itself fails and leaves
        // the frame off line with a fault.
        h->protocol.faults().silent = true;
        h->frame->mnuViewOnline_Click();
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(h->statusText(), QStringLiteral("System Message:  Comm Fault with K6290"));
        // Off line because of the fault, not by choice: the message says what to check.
        QCOMPARE(gSystemMessage, std::string(kolven::commFaultMessage()));
    }

    void online_data()
    {
        QTest::addColumn<int>("alarmWord");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("message");
        QTest::newRow("normal") << 0 << "System Message:  All Faults Normal"
                                << "--- System Normal ---\r\nSet-up Program is Currently ONLINE";
        const QString banner = QString::fromStdString(kBanner);
        // 5 is binary 101, and its two set bits give two messages, each under its own banner.
        QTest::newRow("alarms 5") << 5 << "System Message:  Alarm(s) Active in K6290"
                                  << banner + "\r\nInfeed Track Jam\r\n \r\n" + banner +
                                         "\r\nTiming Signal Failure\r\nVerify Resolver Operation\r\n";
        // 8 sets one bit that has no text: the panel still reports an alarm, but the message stays
        // empty.
        QTest::newRow("alarm 8") << 8 << "System Message:  Alarm(s) Active in K6290"
                                 << "";
    }
    void online()
    {
        QFETCH(int, alarmWord);
        QFETCH(QString, panel);
        QFETCH(QString, message);
        // Word 98 holds the alarm bits and is set before the tick that reads it.
        h->memory.setWord(98, static_cast<std::uint16_t>(alarmWord));
        h->goOnline();
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(h->statusText(), panel);
        QCOMPARE(QString::fromStdString(gSystemMessage), message);
        // Alarms show up in the two texts and open no box, unlike the processor fault in
        // longFaultAlertsOnce.
        QVERIFY(h->prompter.prompts.empty());
    }

    // A write whose high address echo came late left a stray byte: the next tick tells it, once.
    void strayByteIsToldOnce()
    {
        h->goOnline();
        h->protocol.faults().holdReplyAt = 3; // after the write handshake: W1092's high address byte
        h->protocol.faults().holdReplyMs = 1100;
        // 1092 is 4 * 256 + 68, so its high address byte is 4. The byte reported below has the
        // same high byte with 255 as the low one: 4 * 256 + 255 = 1279. The write itself still
        // arrives, so W1092 ends up as 700.
        gRSComm->RSWrite("W1092", "700");
        h->frame->tmrBackgroungUpdate_Timer();
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(h->prompter.count("KOLVEN"), 1);
        QCOMPARE(h->prompter.prompts.front().text, std::string("B1279 may hold 255 after a late reply"));
        QCOMPARE(h->memory.byte(1279), 255);
        QCOMPARE(h->memory.word(1092), 700);
    }

    void longFaultAlertsOnce()
    {
        // Byte 8176 holds the fault code, shown as 03H. The alarm in word 98 is active too, but
        // the processor fault takes precedence in both texts.
        h->memory.setByte(8176, 3);
        h->memory.setWord(98, 1);
        h->goOnline();
        int ticksDuringAlert = 0;
        h->prompter.during = [&](const Prompt& p) {
            if (p.title != "KOLVEN")
                return;
            // Behind the open alert, further ticks do nothing.
            h->port->clearLog();
            h->frame->tmrBackgroungUpdate_Timer();
            // Counts a nested tick that left the log empty. The alert opens in just one of the
            // five ticks, so the total must be 1.
            ticksDuringAlert += h->port->log().empty() ? 1 : 0;
        };
        for (int i = 0; i < 5; ++i) {
            h->frame->tmrBackgroungUpdate_Timer();
            QCOMPARE(h->statusText(), QStringLiteral("System Message:  Fault Code (03H): Watchdog, timer expired"));
            QCOMPARE(gSystemMessage,
                     std::string("****** PROCESSOR FAULTED ******\r\nSet-up Program is Currently ONLINE"));
        }
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(h->prompter.prompts[0].title, std::string("KOLVEN"));
        QCOMPARE(h->prompter.prompts[0].text, std::string("Faults Acitve in Target Board"));
        QCOMPARE(h->prompter.prompts[0].icon, kolven::Icon::Critical);
        QCOMPARE(ticksDuringAlert, 1);

        // An alarm in between does not rearm the alert; a normal tick does.
        h->memory.setByte(8176, 0);
        // The alarm bit in word 98 is still set, so this tick sees an alarm and not a normal
        // state.
        h->frame->tmrBackgroungUpdate_Timer();
        h->memory.setByte(8176, 3);
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
        h->memory.setByte(8176, 0);
        // Both the fault code and the alarm word must be zero for a normal tick, which lets the
        // next fault alert again.
        h->memory.setWord(98, 0);
        h->frame->tmrBackgroungUpdate_Timer();
        h->memory.setByte(8176, 3);
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(h->prompter.prompts.size(), std::size_t(2));
    }

    void tickWaitsWhileTheLinkIsBusy()
    {
        h->goOnline();
        h->frame->tmrBackgroungUpdate_Timer();
        const QString before = h->statusText();
        // Stays false if the box never opens, so the test can't pass without the nested tick
        // having run.
        bool quietBehindBox = false;
        h->prompter.during = [&](const Prompt& p) {
            if (p.title != "WARNING - Communication Error!")
                return;
            const auto logged = h->port->log().size();
            h->frame->tmrBackgroungUpdate_Timer();
            quietBehindBox = h->port->log().size() == logged && h->statusText() == before;
        };
        // The link fails after a good tick, so there is a settled panel text to compare with while
        // the box is open.
        h->protocol.faults().silent = true;
        gRSComm->RSRead("W98");
        QVERIFY(quietBehindBox);
    }

    void timerTicksByItself()
    {
        h->frame->backgroundTimer()->start();
        // The tick is not called here, so the new text proves that the timer is connected to it.
        // At 500 ms per tick, 3000 ms leaves room for several.
        QTRY_COMPARE_WITH_TIMEOUT(h->statusText(), QStringLiteral("System Message:  Program is Currently OFFLINE"),
                                  3000);
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(StatusTickTest)
#include "tst_status.moc"
