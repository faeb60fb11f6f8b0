/*
 * Takes the frame on line and off line against a simulated port and board and checks that the
 * panel, menu, port, prompts and global state agree. A test sets board memory or a fault, then
 * uses a menu handler, or sets the flags of gRSComm as a view does and calls ApplyOnlineMode. The
 * device watch is stepped by calling watchDevice directly instead of waiting for its timer. Two
 * tests apply the mode while the link's own error box is open, to show that the change waits until
 * the link call has returned. The rest cover the status panels, the off-line editing switch and
 * the passcode dialog.
 */
#include "EventCounter.h"
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/FrameSignals.h"
#include "shell/frame/StatusPanel.h"
#include "tests/support/HostTraffic.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace kolven::test;

namespace {
// Counts in the whole log it is given. The port's log is not cleared by going off line, so a count
// taken later includes reads from earlier connections.
int readsOf(const std::vector<kolven::board::LoggedByte>& log, int address)
{
    const auto reads = readAddresses(log);
    return static_cast<int>(std::count(reads.begin(), reads.end(), address));
}
} // namespace

// Going on line and off line, the mode panel, the off-line editing switch, the passcode.
class OnlineModeTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init and cleanup around each test function and each data row, so memory, faults,
    // queued answers and the log start afresh.
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    void goingOnlineReadsSpindleCountOnce()
    {
        // The spy must exist before the first mode change, as it counts from its creation: 1 after
        // going on line, 3 after going off and on again.
        QSignalSpy applied(&kolven::FrameSignals::instance(), &kolven::FrameSignals::onlineModeApplied);
        h->memory.setByte(52, 36);
        h->frame->mnuViewOnline_Click();
        QVERIFY(gRSComm->OnlineMode);
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
        QVERIFY(h->action("mnuViewOnline")->isChecked());
        QVERIFY(!h->action("mnuViewOffline")->isChecked());
        QVERIFY(h->action("mnuEditPasscode")->isEnabled());
        QCOMPARE(gNumSpindles, std::int16_t(36));
        QVERIFY(gMachineConfigRead);
        // The log shows that one read was enough to get the count, which a check of gNumSpindles
        // alone could not tell.
        QCOMPARE(readsOf(h->port->log(), 52), 1);
        QCOMPARE(applied.count(), 1);

        h->frame->mnuViewOffline_Click();
        QVERIFY(!gRSComm->OnlineMode);
        QVERIFY(!h->port->isOpen());
        QCOMPARE(h->modePanel(), QStringLiteral("OFFLINE"));
        QVERIFY(!h->action("mnuEditPasscode")->isEnabled());
        QVERIFY(h->action("mnuViewOffline")->isChecked());

        // The board now holds 24, yet 36 is expected below and the number of reads stays at 1. The
        // count read at the first connection is kept, so a reconnect does not pick up a changed
        // value.
        h->memory.setByte(52, 24);
        h->frame->mnuViewOnline_Click();
        QVERIFY(gRSComm->OnlineMode);
        QCOMPARE(gNumSpindles, std::int16_t(36));
        QCOMPARE(readsOf(h->port->log(), 52), 1);
        QCOMPARE(applied.count(), 3);
        QVERIFY(h->prompter.prompts.empty());
    }

    void silentControllerLeavesApplicationOffline()
    {
        // Set before the switch, so the very first exchange gets no reply.
        h->protocol.faults().silent = true;
        h->frame->mnuViewOnline_Click();
        // The link's own Retry/Cancel box, answered Cancel by the script's default.
        QCOMPARE(h->prompter.count("WARNING - Communication Error!"), 1);
        QVERIFY(!gRSComm->OnlineMode);
        QVERIFY(gRSComm->CommError);
        // A failed attempt must leave the configuration marked as unread. That is what makes the
        // later successful switch fetch the count instead of keeping 0.
        QCOMPARE(gNumSpindles, std::int16_t(0));
        QVERIFY(!gMachineConfigRead);
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
        QVERIFY(!h->action("mnuViewOnline")->isChecked());
        QVERIFY(h->action("mnuViewOffline")->isChecked());
        QVERIFY(!h->action("mnuEditPasscode")->isEnabled());

        // Plugged in again, the next switch reads the spindle count.
        h->protocol.faults().silent = false;
        h->memory.setByte(52, 24);
        h->frame->mnuViewOnline_Click();
        QVERIFY(gRSComm->OnlineMode && !gRSComm->CommError);
        QCOMPARE(gNumSpindles, std::int16_t(24));
    }

    void portThatCannotOpenStaysOffline()
    {
        // The failure lies in opening the port, before any exchange with the board. It has a
        // prompt title of its own but ends in the same COMM FAULT state as a board that does not
        // answer.
        h->port->failNextOpen(kolven::systemError(2, "No such device", "/dev/ttyS0"));
        h->frame->mnuViewOnline_Click();
        QCOMPARE(h->prompter.count("Comm Port Error"), 1);
        QVERIFY(!gRSComm->OnlineMode);
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
    }

    void faultSeenByAViewTurnsEverythingOffline()
    {
        h->goOnline();
        // What a view does when it meets a communication fault.
        gRSComm->CommError = true;
        // Both flags are set before ApplyOnlineMode, which brings the panel, the menu and the port
        // into line with them. CommError is what makes the panel say COMM FAULT where a chosen off
        // line says OFFLINE.
        gRSComm->OnlineMode = false;
        ApplyOnlineMode();
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
        QVERIFY(h->action("mnuViewOffline")->isChecked());
        QVERIFY(!h->port->isOpen());
    }

    // The mode panel tells on line, off line by choice and a comm fault apart in
    // text and colour; the Messages text says what to check only after a fault.
    void modePanelTellsThreeStatesApart()
    {
        using Tone = kolven::StatusPanel::Tone;
        // Panels are numbered from 1: status, mode, date, time.
        auto* mode = h->frame->statusPanel(2);
        QCOMPARE(mode->tone(), Tone::Plain);
        h->goOnline();
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
        QCOMPARE(mode->tone(), Tone::Good);

        h->port->unplug();
        // The read is what makes the link run into the missing port. CommError is checked straight
        // after it, before the mode is applied, so the flag is known to come from the link.
        gRSComm->RSRead("W98");
        QVERIFY(gRSComm->CommError);
        gRSComm->OnlineMode = false; // as the view that meets the fault does
        ApplyOnlineMode();
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
        QCOMPARE(mode->tone(), Tone::Alarm);
        QCOMPARE(mode->palette().color(QPalette::Window), QColor(190, 0, 0));
        // The timer's handler is called directly, so the status text and gSystemMessage are
        // brought up to date without waiting for a tick.
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(h->statusText(), QStringLiteral("System Message:  Comm Fault with K6290"));
        QVERIFY(gSystemMessage.find(" COMM FAULT ") != std::string::npos);
        QVERIFY(gSystemMessage.find("Edit > Comm Port") != std::string::npos);

        // The mode is already off here; choosing Offline from the menu still has an effect,
        // turning the fault display into a plain OFFLINE and dropping the advice from the message.
        h->frame->mnuViewOffline_Click();
        QCOMPARE(h->modePanel(), QStringLiteral("OFFLINE"));
        QCOMPARE(mode->tone(), Tone::Plain);
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(gSystemMessage, std::string("Set-up Program is Currently OFFLINE"));
    }

    // Pulled and plugged in again: back on line by itself, and the status bar says so.
    void replugGoesOnlineAgainByItself()
    {
        h->goOnline();
        // The watch timer runs only in the fault state: it is idle on line, starts with the fault
        // and must stop again after the reconnect.
        QVERIFY(!h->frame->deviceTimer()->isActive());
        h->port->unplug();
        gRSComm->RSRead("W98");
        gRSComm->OnlineMode = false;
        ApplyOnlineMode();
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
        QVERIFY(h->frame->deviceTimer()->isActive());
        QCOMPARE(h->frame->deviceTimer()->interval(), 1000);
        QCOMPARE(h->deviceLookedAt, std::string("/dev/ttyS0")); // port 1 unmapped
        // The port the next opening uses: the settings file's, mapped.
        h->writeFile(QStringLiteral("Support/RSPort.cfg"), "3, 9600 \r\n");
        // The settings name port 3 and the map turns 3 into the by-id path, so that path is the
        // one to be looked at. Both files are written before the mode is applied again, which
        // looks the device up afresh.
        h->writeFile(QStringLiteral("Support/PortMap.cfg"), "3,/dev/serial/by-id/usb-line\n");
        gRSComm->OnlineMode = false;
        ApplyOnlineMode();
        QCOMPARE(h->deviceLookedAt, std::string("/dev/serial/by-id/usb-line"));
        // Puts back port 1 with an empty map, so the rest of the test watches the device it
        // started with.
        h->writeFile(QStringLiteral("Support/RSPort.cfg"), "1, 9600 \r\n");
        h->writeFile(QStringLiteral("Support/PortMap.cfg"), "");
        ApplyOnlineMode();

        // The device is gone for a while: nothing is tried.
        h->device.reset();
        // The mark is compared with the length of the port's log, so equal values mean that no
        // byte was sent or received in between.
        const std::size_t before = h->mark();
        h->frame->watchDevice();
        h->frame->watchDevice();
        QCOMPARE(h->port->log().size(), before);
        QVERIFY(!gRSComm->OnlineMode);

        h->device = "link 2";
        // The device is there again under a new identity, and one look is enough to go on line.
        h->frame->watchDevice();
        QVERIFY(gRSComm->OnlineMode);
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
        // The notice has a time in its middle, so just its start and end are compared.
        QVERIFY(h->notice().startsWith(QStringLiteral("On line again by itself at ")));
        QVERIFY(h->notice().endsWith(QStringLiteral(": the port came back")));
        QVERIFY(!h->frame->deviceTimer()->isActive());
        h->frame->tmrBackgroungUpdate_Timer();
        QCOMPARE(h->statusText(), QStringLiteral("System Message:  All Faults Normal"));
    }

    // Never after the user chose off line; a device that stays as it was is no
    // reason to try again; a dialog in front makes the reconnect wait.
    void noReconnectByChoiceOrWithoutAChange()
    {
        h->goOnline();
        // The board goes silent for one read and then answers again, while the device itself stays
        // the same. An attempt to reconnect could therefore succeed, and the unchanged log shows
        // that none was made.
        h->protocol.faults().silent = true;
        gRSComm->RSRead("W98");
        h->protocol.faults().silent = false;
        gRSComm->OnlineMode = false;
        ApplyOnlineMode();
        QCOMPARE(h->modePanel(), QStringLiteral("COMM FAULT"));
        const std::size_t before = h->mark();
        for (int i = 0; i < 3; ++i)
            h->frame->watchDevice();
        QCOMPARE(h->port->log().size(), before);

        // Back, but a dialog is open: it waits for the dialog to close.
        h->device = "link 7";
        QDialog dialog(h->frame.get());
        dialog.setModal(true);
        dialog.show();
        // Waits until Qt reports the dialog as the active modal widget, the condition this step
        // depends on.
        QTRY_VERIFY(QApplication::activeModalWidget());
        // This look finds the changed device but must not use the change up: after the dialog
        // closes, the next look sees the same link 7 and still has to reconnect.
        h->frame->watchDevice();
        QVERIFY(!gRSComm->OnlineMode);
        dialog.close();
        QTRY_VERIFY(!QApplication::activeModalWidget());
        h->frame->watchDevice();
        QVERIFY(gRSComm->OnlineMode);

        // Chosen off line: the device may come and go, nothing goes on line.
        h->frame->mnuViewOffline_Click();
        // The timer is stopped, and the direct calls below show that watchDevice itself also
        // refuses after a chosen off line, even when the device goes and returns with a new
        // identity.
        QVERIFY(!h->frame->deviceTimer()->isActive());
        h->device.reset();
        h->frame->watchDevice();
        h->device = "link 8";
        h->frame->watchDevice();
        QVERIFY(!gRSComm->OnlineMode);
        QCOMPARE(h->modePanel(), QStringLiteral("OFFLINE"));
    }

    void applyingTheModeWaitsForTheLinkCallInProgress()
    {
        h->goOnline();
        // Starts as true so that the test fails if the box never opens and the lambda never sets
        // it.
        bool closedBehindBox = true;
        // Runs while the prompt is up, that is, inside the RSRead call below. The title check
        // leaves other prompts alone.
        h->prompter.during = [&](const Prompt& p) {
            if (p.title != "WARNING - Communication Error!")
                return;
            // A view meeting the fault while the link's own box is open.
            gRSComm->OnlineMode = false;
            ApplyOnlineMode();
            // While the box is open the port must stay open and the panel must still say ONLINE,
            // because the link call that raised the box has not returned.
            closedBehindBox = !h->port->isOpen() || h->modePanel() != QStringLiteral("ONLINE");
        };
        h->protocol.faults().silent = true;
        gRSComm->RSRead("W98");
        QVERIFY(!closedBehindBox);
        // The postponed change needs the event loop to run, so it is awaited here and not compared
        // at once.
        QTRY_COMPARE_WITH_TIMEOUT(h->modePanel(), QStringLiteral("COMM FAULT"), 2000);
        QVERIFY(!h->port->isOpen());
    }

    void modeWaitingForTheLinkDoesNotSpin()
    {
        h->goOnline();
        EventCounter counter;
        bool appliedBehindBox = false;
        h->prompter.during = [&](const Prompt& p) {
            if (p.title != "WARNING - Communication Error!")
                return;
            gRSComm->OnlineMode = false;
            ApplyOnlineMode();
            // The box stays open for a while, as a real one does.
            QEventLoop box;
            // The nested loop keeps events flowing for 300 ms. A wait built on rapid polling would
            // show up as a flood of timer events in that time.
            QTimer::singleShot(300, &box, &QEventLoop::quit);
            // A filter on the application object sees events for objects throughout the main
            // thread. It is installed just around the loop, so that work before and after the box
            // is not counted.
            qApp->installEventFilter(&counter);
            box.exec();
            qApp->removeEventFilter(&counter);
            appliedBehindBox = !h->port->isOpen();
        };
        h->protocol.faults().silent = true;
        gRSComm->RSRead("W98");
        QVERIFY(!appliedBehindBox);
        // Fewer than 100 events in 300 ms means on average more than 3 ms between them; a timer
        // with no interval would pass that limit quickly.
        QVERIFY2(counter.count < 100, qPrintable(QStringLiteral("%1 timer events").arg(counter.count)));
        QTRY_COMPARE_WITH_TIMEOUT(h->modePanel(), QStringLiteral("COMM FAULT"), 2000);
        QVERIFY(!h->port->isOpen());
    }

    void modePanelClickTogglesMode()
    {
        // Clicks on the status, date and time panels must do nothing. The empty log shows that
        // they did not even start an exchange with the board.
        QTest::mouseClick(h->frame->statusPanel(3), Qt::LeftButton);
        QTest::mouseClick(h->frame->statusPanel(1), Qt::LeftButton);
        QTest::mouseClick(h->frame->statusPanel(4), Qt::LeftButton);
        QVERIFY(!gRSComm->OnlineMode);
        QVERIFY(h->port->log().empty());

        QTest::mouseClick(h->frame->statusPanel(2), Qt::LeftButton);
        QVERIFY(gRSComm->OnlineMode);
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
        QTest::mouseClick(h->frame->statusPanel(2), Qt::LeftButton);
        QVERIFY(!gRSComm->OnlineMode);
        QCOMPARE(h->modePanel(), QStringLiteral("OFFLINE"));
    }

    void panelsDescribeThemselves()
    {
        // Panels count from 1 and these arrays from 0, hence i - 1 below.
        const char* tips[] = {"Status Display", "Online Mode", "Current Date", "Current Time"};
        const char* descriptions[] = {"System Status Display Messages", "Communications Mode", "Current Date",
                                      "Current Time"};
        const char* keys[] = {"STATUS", "MODE", "DATE", "TIME"};
        for (int i = 1; i <= 4; ++i) {
            auto* panel = h->frame->statusPanel(i);
            QCOMPARE(panel->toolTip(), QString::fromLatin1(tips[i - 1]));
            QCOMPARE(panel->key(), QString::fromLatin1(keys[i - 1]));
            // A screen reader reads what the panel shows, and what it is for.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel);
            QVERIFY(accessible);
            // The accessible name has to follow the text the panel shows now, while the
            // description is a fixed wording that for the first two panels differs from the tool
            // tip.
            QCOMPARE(accessible->text(QAccessible::Name), panel->text());
            QCOMPARE(accessible->text(QAccessible::Description), QString::fromLatin1(descriptions[i - 1]));
        }
        const QLocale locale = QLocale::system();
        QCOMPARE(h->frame->statusPanel(3)->text(), locale.toString(QDate::currentDate(), QLocale::ShortFormat));
        // The time panel follows the clock; allow for a minute turning during the test.
        const QString now = locale.toString(QTime::currentTime(), QLocale::ShortFormat);
        QTRY_COMPARE_WITH_TIMEOUT(h->frame->statusPanel(4)->text(), now, 2000);
    }

    void offlineEditingFromTheToolbar()
    {
        // The button and the menu action mirror each other. The counts of 1 and then 2 show that
        // bringing one into line with the other does not announce the change a second time.
        QSignalSpy changed(&kolven::FrameSignals::instance(), &kolven::FrameSignals::offlineEditingChanged);
        auto* button = h->frame->findChild<QToolButton*>(QStringLiteral("Offline Edit"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(gOfflineEditing);
        QVERIFY(button->isChecked());
        QVERIFY(h->action("mnuEditOfflineEditing")->isChecked());
        QCOMPARE(changed.count(), 1);

        h->action("mnuEditOfflineEditing")->trigger(); // the menu, or F2
        QVERIFY(!gOfflineEditing);
        QVERIFY(!button->isChecked());
        QVERIFY(!h->action("mnuEditOfflineEditing")->isChecked());
        QCOMPARE(changed.count(), 2);
    }

    void offlineEditingFromTheMenuAndBackByButton()
    {
        auto* button = h->frame->findChild<QToolButton*>(QStringLiteral("Offline Edit"));
        // Calls the handler without touching the button, so the button has to follow the switch;
        // the click after it then has to turn the switch off again, not on.
        h->frame->mnuEditOfflineEditing_Click();
        QVERIFY(gOfflineEditing);
        QVERIFY(button->isChecked());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!gOfflineEditing);
        QVERIFY(!h->action("mnuEditOfflineEditing")->isChecked());

        // The switch keeps its value across mode changes.
        h->frame->mnuEditOfflineEditing_Click();
        // Goes on line and off again, so the value is carried through a change in both directions.
        h->goOnline();
        h->frame->mnuViewOffline_Click();
        QVERIFY(gOfflineEditing && button->isChecked());
    }

    void passcode_data()
    {
        QTest::addColumn<QStringList>("answers"); // the input boxes answered, in order; then Cancel
        QTest::addColumn<int>("boxes");           // input boxes shown
        // 777 is the value the board starts with, so it stands for an unchanged passcode here and
        // in the checks below. A row that successfully stores 777 would be misjudged.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("refusal"); // the box's first line; empty for none
        const QString notNumber = QStringLiteral("The passcode must be a whole number from 0 to 65535.");
        QTest::newRow("cancel") << QStringList() << 1 << 777 << QString();
        // An empty answer ends the command as a cancel does, without a refusal.
        QTest::newRow("empty") << QStringList{QString()} << 1 << 777 << QString();
        QTest::newRow("second cancelled") << QStringList{QStringLiteral("4321")} << 2 << 777 << QString();
        QTest::newRow("typo") << QStringList{QStringLiteral("4321"), QStringLiteral("4312")} << 2 << 777
                              << QStringLiteral("The passcodes do not match.");
        // A second answer is queued though one box is expected. If the text were not refused at
        // the first box, a second one would open and the count would be 2.
        QTest::newRow("text") << QStringList{QStringLiteral("abc"), QStringLiteral("abc")} << 1 << 777 << notNumber;
        QTest::newRow("too large") << QStringList{QStringLiteral("70000"), QStringLiteral("70000")} << 1 << 777
                                   << notNumber;
        QTest::newRow("negative") << QStringList{QStringLiteral("-1"), QStringLiteral("-1")} << 1 << 777 << notNumber;
        QTest::newRow("fraction") << QStringList{QStringLiteral("12.5"), QStringLiteral("12.5")} << 1 << 777
                                  << notNumber;
        QTest::newRow("twice the same") << QStringList{QStringLiteral("4321"), QStringLiteral("4321")} << 2 << 4321
                                        << QString();
        // The two texts differ in where their blank stands, yet they must match and store 65535,
        // the largest value that a 16-bit word holds.
        QTest::newRow("largest, blanks around")
            << QStringList{QStringLiteral(" 65535"), QStringLiteral("65535 ")} << 2 << 65535 << QString();
    }
    // Refused texts are refused at the first box; a refusal says the passcode
    // stayed; a change is told in the status bar, never in a box.
    void passcode()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, boxes);
        QFETCH(int, stored);
        QFETCH(QString, refusal);
        h->memory.setWord(1298, 777);
        h->goOnline();
        // Taken after going on line, so that writes from the connection itself could not be
        // mistaken for a passcode write.
        const auto mark = h->mark();
        for (const QString& answer : answers)
            h->dialogs.inputAnswers.push_back(answer);
        h->action("mnuEditPasscode")->trigger();
        QCOMPARE(int(h->dialogs.calls.size()), boxes);
        const QString prompts[] = {QStringLiteral("Please Enter New Passcode (0-65535)"),
                                   QStringLiteral("Please Enter the New Passcode Again")};
        for (int i = 0; i < boxes; ++i) {
            // For an input box the recorded call carries the caption in its filter field, which
            // file dialogs use for their file pattern.
            const auto& call = h->dialogs.calls[static_cast<std::size_t>(i)];
            QCOMPARE(call.filter, QStringLiteral("Color Control Passcode"));
            QCOMPARE(call.prompt, prompts[i]);
            // The typed passcode must be hidden in both boxes.
            QVERIFY(call.secret);
        }
        QCOMPARE(int(h->memory.word(1298)), stored);
        // Comparing the value alone would not notice 777 being written back, so the log is
        // searched for writes too.
        if (stored == 777)
            QVERIFY(h->writesSince(mark).empty());
        QCOMPARE(h->prompter.prompts.size(), std::size_t(refusal.isEmpty() ? 0 : 1));
        if (!refusal.isEmpty()) {
            QCOMPARE(h->prompter.prompts[0].title, std::string("Color Control Passcode"));
            QCOMPARE(h->prompter.prompts[0].text, refusal.toStdString() + "\r\n\r\nThe passcode was not changed.");
            QCOMPARE(h->prompter.prompts[0].icon, kolven::Icon::Exclamation);
        }
        // Compares two truths, so the notice is required after a change and forbidden after a
        // cancel or a refusal.
        QCOMPARE(h->notice().startsWith(QStringLiteral("Passcode changed at ")), stored != 777);
    }

private:
    // Made in init and destroyed in cleanup, so it is valid just while a test runs.
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(OnlineModeTest)
#include "tst_online.moc"
