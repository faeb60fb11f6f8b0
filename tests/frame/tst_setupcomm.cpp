/*
 * Tests the port settings dialog frmSetupComm by working its widgets and then looking at the
 * files, prompts, link state and line traffic that result. A test usually creates a LinkRig,
 * writes the starting files into its folder and only then builds a DialogUnderTest, because the
 * dialog loads its settings while it is constructed. The rig's prompter records boxes instead of
 * showing them, so Save and Cancel can run straight through. One test uses a PosixSerialPort
 * against a BoardProcess instead of the rig's port, and the last one opens the dialog from the
 * frame's menu.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "base/SystemError.h"
#include "link/Clock.h"
#include "link/PortMap.h"
#include "link/PosixSerialPort.h"
#include "link/RSComm.h"
#include "shell/frame/SerialDeviceList.h"
#include "shell/frame/frmSetupComm.h"
#include "tests/support/BoardProcess.h"
#include "tests/support/LinkRig.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <memory>

using namespace kolven::test;
using kolven::Answer;

namespace {

namespace fs = std::filesystem;

const char* const kSettings = "Support/RSPort.cfg";
const char* const kFieldMessage = "Only a Number Between 1 and 99 can be Entered";

// The dialog on the rig's link and port, its device list from `devices`.
struct DialogUnderTest {
    // The dialog gets a callback that returns `list` as it is at that moment, so a test can change
    // the list and have the dialog pick it up on refresh. The callback captures `this`, so the
    // object must stay where it was built. The rig is held by reference and must outlive it.
    explicit DialogUnderTest(LinkRig& rig, std::vector<kolven::SerialDevice> devices = {})
        : list(std::move(devices)), dialog(rig.link, rig.port, rig.prompter, nullptr, [this] { return list; })
    {
    }
    // Looks a widget up by its object name. findChild() gives null when name or type do not match,
    // so the names used in these tests have to follow the dialog's.
    template <typename T> T* child(const char* name) const { return dialog.findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* port() const { return child<QLineEdit>("txtCommPort"); }
    // Option 0 is 9600 baud and option 1 is 19200, as the rows of loadsTheSettings_data() show.
    QRadioButton* speed(int i) const { return child<QRadioButton>(i ? "optPortSpeed1" : "optPortSpeed0"); }
    void save() const { child<QPushButton>("cmdSave")->click(); }

    // Must stay declared before `dialog`: members are initialised in this order, and the dialog
    // may call the callback from its constructor.
    std::vector<kolven::SerialDevice> list;
    frmSetupComm dialog;
};

} // namespace

// The port settings dialog: loading the settings, the port field's check, Save
// and Cancel, the device line and the device list.
class SetupCommTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row. The test's locals are gone
    // by then, so no dialog still refers to the rig when it is destroyed, and the next row starts
    // with a new folder and link.
    void cleanup() { rig.reset(); }

    void loadsTheSettings_data()
    {
        QTest::addColumn<QByteArray>("file"); // RSPort.cfg; "-" for none
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("speedOption");
        QTest::addColumn<QString>("box"); // the error box's title, empty for none
        QTest::newRow("no file") << QByteArray("-") << "1" << 0 << "";
        QTest::newRow("empty file") << QByteArray() << "1" << 0 << "";
        // A number outside 1 to 99 is pulled to the nearer limit without a box: 150 gives 99 here
        // and -4 gives 1 in the next row.
        QTest::newRow("port clamped") << QByteArray("150,9600\r\n") << "99" << 0 << "";
        QTest::newRow("below the limit") << QByteArray("-4,19200\r\n") << "1" << 1 << "";
        // A speed that the dialog does not offer selects option 0 silently; it is not treated as
        // an error.
        QTest::newRow("other speed") << QByteArray("2,4800\r\n") << "2" << 0 << "";
        QTest::newRow("dialog's layout") << QByteArray("3, 19200 \r\n") << "3" << 1 << "";
        QTest::newRow("link's layout") << QByteArray("7,19200\r\n") << "7" << 1 << "";
        // Unlike 150, this value is reported, and loading ends there: the port stays at 1 and the
        // 19200 behind it is not applied, so option 0 is checked.
        QTest::newRow("port too large") << QByteArray("70000,19200\r\n") << "1" << 0 << "SetupComm CurrentSettings";
        // The port is taken before the speed is read, so 5 survives although the speed fails and
        // falls back to option 0.
        QTest::newRow("speed too large") << QByteArray("5,99999\r\n") << "5" << 0 << "SetupComm CurrentSettings";
    }
    void loadsTheSettings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QFETCH(int, speedOption);
        QFETCH(QString, box);
        rig = std::make_unique<LinkRig>();
        // An empty array still writes a file of zero length, which keeps "no file" and "empty
        // file" apart as two cases.
        if (file != "-")
            rig->folder.write(kSettings, file.toStdString());
        DialogUnderTest d(*rig);
        QCOMPARE(d.port()->text(), shown);
        QVERIFY(d.speed(speedOption)->isChecked());
        QVERIFY(!d.speed(1 - speedOption)->isChecked());
        if (box.isEmpty()) {
            QVERIFY(rig->prompter.prompts.empty());
        } else {
            QCOMPARE(rig->prompter.titles(), std::vector<std::string>{box.toStdString()});
            QVERIFY(rig->prompter.prompts[0].text.starts_with("Error Number = "));
            QCOMPARE(rig->prompter.prompts[0].icon, kolven::Icon::Information);
        }
        QCOMPARE(d.dialog.windowTitle(), QStringLiteral("Comm Port Settings"));
    }

    void portFieldCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // The rows sit on both sides of each limit: 0 and 1, 99 and 100. Blanks around a number
        // are allowed, but an empty field is refused.
        QTest::newRow("0") << "0" << true;
        QTest::newRow("100") << "100" << true;
        QTest::newRow("abc") << "abc" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("99") << "99" << false;
        QTest::newRow("blanks around") << " 12 " << false;
    }
    void portFieldCheck()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        rig = std::make_unique<LinkRig>();
        DialogUnderTest d(*rig);
        d.dialog.show();
        // Focus changes only count in an active window, so the test waits for it before it relies
        // on setFocus() and focusWidget().
        QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
        d.port()->setFocus();
        d.port()->setText(typed);
        // Tab takes the focus out of the field, and that is what starts the check.
        QTest::keyClick(d.port(), Qt::Key_Tab);
        if (refused) {
            // Retries while events are processed, so the test holds whether the check runs within
            // the key press or is queued behind it.
            QTRY_COMPARE(rig->prompter.count("Comm Port"), 1);
            const auto& box = rig->prompter.prompts[0];
            QCOMPARE(box.text, std::string(kFieldMessage));
            QCOMPARE(box.buttons, kolven::Buttons::Ok);
            QCOMPARE(box.icon, kolven::Icon::Information);
            // After a refusal the focus is back in the field, so the user can correct the number
            // at once.
            QCOMPARE(QApplication::focusWidget(), d.port());
            // Save checks the field too and does nothing more.
            d.save();
            // The count going from 1 to 2 shows that Save ran its own check. It has to stop before
            // writing, so there is still no settings file and the dialog stays open.
            QCOMPARE(rig->prompter.count("Comm Port"), 2);
            QVERIFY(!fs::exists(rig->folder.file(kSettings)));
            QVERIFY(d.dialog.isVisible());
        } else {
            // Lets a queued check run first; otherwise the empty prompt list could just mean that
            // it had not happened yet.
            QTest::qWait(0);
            QVERIFY(rig->prompter.prompts.empty());
            QCOMPARE(QApplication::focusWidget(), d.speed(0));
        }
    }

    void leavingForCancelDoesNotCheck()
    {
        rig = std::make_unique<LinkRig>();
        DialogUnderTest d(*rig);
        d.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&d.dialog));
        d.port()->setFocus();
        d.port()->setText(QStringLiteral("abc"));
        // A simulated mouse click and not click(), because the press can move the focus out of the
        // field, which is the situation being tested. With "abc" in the field, an ordinary loss of
        // focus would bring up the box.
        QTest::mouseClick(d.child<QPushButton>("cmdCancel"), Qt::LeftButton);
        QTest::qWait(0);
        QVERIFY(rig->prompter.prompts.empty());
        QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
    }

    void arrowsStepWithinTheLimits()
    {
        rig = std::make_unique<LinkRig>();
        rig->folder.write(kSettings, "98,9600\r\n");
        DialogUnderTest d(*rig);
        auto* up = d.child<QAbstractButton>("updCommPortUp");
        auto* down = d.child<QAbstractButton>("updCommPortDown");
        // If the arrows took the focus, each click would leave the port field and start its check.
        QCOMPARE(up->focusPolicy(), Qt::NoFocus);
        // Starting from 98, the first click reaches 99 and the second must change nothing; below,
        // 2 goes to 1 and stays there. The Up key in the field steps the same way, from 1 to 2.
        up->click();
        up->click();
        QCOMPARE(d.port()->text(), QStringLiteral("99"));
        d.port()->setText(QStringLiteral("2"));
        down->click();
        down->click();
        QCOMPARE(d.port()->text(), QStringLiteral("1"));
        QTest::keyClick(d.port(), Qt::Key_Up);
        QCOMPARE(d.port()->text(), QStringLiteral("2"));
    }

    // Off line: the files only, in the dialog's layout, and nothing on the line.
    void saveOfflineWritesTheFiles()
    {
        rig = std::make_unique<LinkRig>();
        // Only folders that exist get a VANTOR.SFG. VTA51 and VTP51 are created here and VTA96 is
        // not, and Save must not create it.
        fs::create_directories(rig->folder.file("VTA51"));
        fs::create_directories(rig->folder.file("VTP51"));
        DialogUnderTest d(*rig);
        d.port()->setText(QStringLiteral("5"));
        d.speed(1)->setChecked(true);
        // Taken just before Save and compared afterwards: an equal mark means that nothing went
        // over the line in between.
        const auto mark = rig->mark();
        d.save();

        QCOMPARE(rig->folder.read(kSettings), std::string("5, 19200 \r\n"));
        // This file holds the port number less one, so port 5 is written as 4.
        QCOMPARE(rig->folder.read("VTA51/VANTOR.SFG"), std::string("4\r\n"));
        QCOMPARE(rig->folder.read("VTP51/VANTOR.SFG"), std::string("4\r\n"));
        QVERIFY(!fs::exists(rig->folder.file("VTA96")));
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(rig->mark(), mark);
        QVERIFY(!rig->port.isOpen());
        QVERIFY(rig->prompter.prompts.empty());
        // No device was selected in the list, so Save has no reason to write a port map.
        QVERIFY(!fs::exists(rig->folder.file("Support/PortMap.cfg")));

        // The link reads what the dialog wrote.
        QVERIFY(rig->open());
        QCOMPARE(rig->port.portNumber(), 5);
        QCOMPARE(rig->port.settings(), std::string("19200,n,8,1"));
    }

    // On line: the link is closed (0xFF), reopened with the new settings (0xFF) and the dialog closes.
    void saveOnlineReopensTheLink()
    {
        rig = std::make_unique<LinkRig>();
        QVERIFY(rig->goOnline());
        DialogUnderTest d(*rig);
        d.port()->setText(QStringLiteral("2"));
        d.save();
        // Two exchanges, each a 0xFF answered by 0x55: the first closes the link and the second
        // opens it again on port 2.
        QCOMPARE(rig->log(), std::string(">FF <55 >FF <55"));
        QVERIFY(rig->link.OnlineMode);
        QCOMPARE(rig->port.portNumber(), 2);
        QCOMPARE(d.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(rig->folder.read(kSettings), std::string("2, 9600 \r\n"));
    }

    // On line with a board that has stopped answering: after the link's time-out
    // boxes the dialog stays open, off line, for other settings.
    void saveOnlineWithASilentBoardStaysOpen()
    {
        rig = std::make_unique<LinkRig>();
        QVERIFY(rig->goOnline());
        DialogUnderTest d(*rig);
        d.dialog.show();
        rig->protocol.faults().silent = true;
        d.save();
        QVERIFY(!rig->link.OnlineMode);
        QVERIFY(d.dialog.isVisible());
        // Rejected is zero, which is also the result of a dialog that has not finished. The
        // visibility check before it is what shows that the dialog is still open.
        QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(rig->prompter.count("WARNING - Communication Error!"), 2); // at close and at the new open
        // The settings are written before the link is reopened, so they are on disk although the
        // open failed.
        QCOMPARE(rig->folder.read(kSettings), std::string("1, 9600 \r\n"));

        // The board answers again: Save now closes the dialog on line.
        rig->protocol.faults().silent = false;
        d.save();
        QVERIFY(rig->link.OnlineMode);
        QVERIFY(!d.dialog.isVisible());
    }

    // A Save whose port cannot be opened leaves the dialog open with a box that says
    // so and what Cancel does; Cancel then puts every file back and reopens the
    // earlier port. Both failures: the port refused, the board silent.
    void cancelAfterAFailedOpenKeepsTheEarlierPort_data()
    {
        QTest::addColumn<bool>("portRefused");
        QTest::newRow("port cannot be opened") << true;
        QTest::newRow("board does not answer") << false;
    }
    void cancelAfterAFailedOpenKeepsTheEarlierPort()
    {
        QFETCH(bool, portRefused);
        rig = std::make_unique<LinkRig>();
        // Written without the blanks that the dialog puts in ("1, 9600 "), so the comparison after
        // Cancel can tell the old content put back byte for byte from the same values saved anew.
        rig->folder.write(kSettings, "1,9600\r\n");
        rig->folder.write("Support/PortMap.cfg", "7,/dev/ttyACM0\r\n");
        fs::create_directories(rig->folder.file("VTA51"));
        rig->folder.write("VTA51/VANTOR.SFG", "0\r\n");
        // The folder exists, so Save creates a VANTOR.SFG in it. Putting things back then means
        // removing that file, not restoring a content.
        fs::create_directories(rig->folder.file("VTP51")); // no VANTOR.SFG in it yet
        QVERIFY(rig->goOnline());
        DialogUnderTest d(*rig, {{"/dev/ttyUSB0", "", "", "", ""}});
        d.dialog.show();
        d.port()->setText(QStringLiteral("5"));
        d.speed(1)->setChecked(true);
        // With a device selected, Save also changes the port map, which makes PortMap.cfg one of
        // the files Cancel has to restore.
        d.child<QTreeWidget>("lstDevices")->topLevelItem(0)->setSelected(true);
        // The refused open is used up by Save, so Cancel's own open succeeds without a reset. The
        // silent board stays silent until the flag is cleared further down.
        if (portRefused)
            rig->port.failNextOpen(kolven::systemError(2, "Cannot open /dev/ttyS4", "/dev/ttyS4"));
        else
            rig->protocol.faults().silent = true;
        d.save();

        QVERIFY(d.dialog.isVisible());
        QVERIFY(!rig->link.OnlineMode);
        QCOMPARE(rig->folder.read(kSettings), std::string("5, 19200 \r\n"));
        // The last prompt is the one to look at, because with a silent board the link's own
        // time-out boxes come first.
        QCOMPARE(rig->prompter.titles().back(), std::string("Comm Port Settings"));
        // A reference into the recorded prompts, so it is read before the Escape below, which
        // could add to them.
        const auto& box = rig->prompter.prompts.back();
        QCOMPARE(box.icon, kolven::Icon::Exclamation);
        QVERIFY2(box.text.find("port 5 (") != std::string::npos, box.text.c_str());
        const char* const why = portRefused ? "could not be opened" : "was opened, but the board did not answer";
        QVERIFY2(box.text.find(why) != std::string::npos, box.text.c_str());
        // The earlier port is named from what was in force before Save; the settings file already
        // says port 5 at 19200 by now.
        QVERIFY2(box.text.find("Cancel to keep port 1 at 9600 baud.") != std::string::npos, box.text.c_str());
        QVERIFY(d.child<QLabel>("lblOpenFailed")->isVisible());

        // Has to come before Escape: Cancel reopens port 1 at once, and that needs a board that
        // answers.
        rig->protocol.faults().silent = false;
        const auto mark = rig->mark();
        // Escape must take the same way out as the Cancel button, restoring included; a plain
        // close would leave the new files in place.
        QTest::keyClick(&d.dialog, Qt::Key_Escape);
        QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(rig->folder.read(kSettings), std::string("1,9600\r\n"));
        QCOMPARE(rig->folder.read("Support/PortMap.cfg"), std::string("7,/dev/ttyACM0\r\n"));
        QCOMPARE(rig->folder.read("VTA51/VANTOR.SFG"), std::string("0\r\n"));
        QVERIFY(!fs::exists(rig->folder.file("VTP51/VANTOR.SFG")));
        QVERIFY(rig->link.OnlineMode);
        QCOMPARE(rig->port.portNumber(), 1);
        QCOMPARE(rig->port.settings(), std::string("9600,n,8,1"));
        QVERIFY(rig->mark() > mark); // the earlier port opened again: 0xFF answered
    }

    void cancelWritesNothing()
    {
        rig = std::make_unique<LinkRig>();
        rig->folder.write(kSettings, "3,9600\r\n");
        fs::create_directories(rig->folder.file("VTA96"));
        QVERIFY(rig->goOnline());
        DialogUnderTest d(*rig, {{"/dev/ttyUSB0", "", "", "", ""}});
        d.port()->setText(QStringLiteral("8"));
        d.speed(1)->setChecked(true);
        // Port, speed and device are all changed, so each of the three would leave a trace in a
        // file if Cancel wrote anything.
        d.child<QTreeWidget>("lstDevices")->topLevelItem(0)->setSelected(true);
        const auto mark = rig->mark();
        d.child<QPushButton>("cmdCancel")->click();
        QCOMPARE(d.dialog.result(), int(QDialog::Rejected));
        QCOMPARE(rig->folder.read(kSettings), std::string("3,9600\r\n"));
        QVERIFY(!fs::exists(rig->folder.file("VTA96/VANTOR.SFG")));
        QVERIFY(!fs::exists(rig->folder.file("Support/PortMap.cfg")));
        // No Save came before, so Cancel has nothing to undo and must leave the open link alone.
        // After a failed open, in the test above, the mark has to grow instead.
        QCOMPARE(rig->mark(), mark);
        QVERIFY(rig->link.OnlineMode);
    }

    // A file that cannot be written: the system's reason in the "SetupComm" box,
    // the rest of Save skipped, the dialog left open.
    void saveFailureIsReported()
    {
        rig = std::make_unique<LinkRig>();
        // Gives Save a VANTOR.SFG to write after the settings, so that its absence at the end
        // shows the rest was skipped.
        fs::create_directories(rig->folder.file("VTA51"));
        DialogUnderTest d(*rig);
        d.dialog.show();
        // With an ordinary file in place of the folder, no path below Support can be opened,
        // whatever rights the user running the test has. It is done after the dialog is built, so
        // that loading is not affected.
        fs::remove_all(rig->folder.file("Support"));
        rig->folder.write("Support", "not a folder");
        d.save();
        QCOMPARE(rig->prompter.titles(), std::vector<std::string>{"SetupComm"});
        const std::string text = rig->prompter.prompts[0].text;
        QVERIFY2(text.starts_with("Error Number = ") && text.find("\r\n\r\n") != std::string::npos, text.c_str());
        // The number has to be the system's error code; zero would mean that the code was lost
        // before the box was made.
        QVERIFY2(text.find("Error Number = 0") == std::string::npos, text.c_str());
        QCOMPARE(rig->prompter.prompts[0].icon, kolven::Icon::Information);
        QVERIFY(!fs::exists(rig->folder.file("VTA51/VANTOR.SFG")));
        QVERIFY(d.dialog.isVisible());
    }

    // The line under the port number: the device the number reaches and whether it is there.
    void showsTheDeviceOfThePortNumber()
    {
        rig = std::make_unique<LinkRig>();
        // An empty ordinary file is enough to count as present; the dialog does not open the
        // device for this line.
        rig->folder.write("adapter", "");
        fs::create_symlink(rig->folder.file("adapter"), rig->folder.file("by-id-name"));
        rig->folder.write("Support/PortMap.cfg", "3," + rig->folder.file("adapter") + "\r\n4,/nonexistent/tty\r\n5," +
                                                     rig->folder.file("by-id-name") + "\r\n");
        DialogUnderTest d(*rig);
        auto* device = d.child<QLabel>("lblPortDevice");
        auto* state = d.child<QLabel>("lblPortDeviceState");
        d.port()->setText(QStringLiteral("3"));
        QCOMPARE(device->text().toStdString(), rig->folder.file("adapter"));
        QCOMPARE(state->text(), QStringLiteral("From Support/PortMap.cfg; present."));
        d.port()->setText(QStringLiteral("4"));
        QCOMPARE(device->text(), QStringLiteral("/nonexistent/tty"));
        QCOMPARE(state->text(), QStringLiteral("From Support/PortMap.cfg; not found on this computer."));
        d.port()->setText(QStringLiteral("5"));
        // When the mapped name is a symbolic link, the state also gives the file it leads to.
        // canonical() resolves links in the folder's own path too, so both sides compare the final
        // path.
        QCOMPARE(state->text(), QStringLiteral("From Support/PortMap.cfg; present (%1).")
                                    .arg(QString::fromStdString(fs::canonical(rig->folder.file("adapter")).string())));
        d.port()->setText(QStringLiteral("12"));
        // Port 12 is not in the map, so the default applies, which counts from zero: 12 gives
        // ttyS11.
        QCOMPARE(device->text(), QStringLiteral("/dev/ttyS11"));
        // Only the beginning is compared, because the rest depends on whether the computer running
        // the test has that device.
        QVERIFY(state->text().startsWith(QStringLiteral("The default for port 12; ")));
        d.port()->setText(QStringLiteral("abc"));
        QCOMPARE(device->text(), QStringLiteral("-"));
    }

    void refreshReadsTheListAgain()
    {
        rig = std::make_unique<LinkRig>();
        DialogUnderTest d(*rig);
        // isVisible() is true only if the parents are shown as well, so the dialog must be open
        // for these checks.
        d.dialog.show();
        auto* list = d.child<QTreeWidget>("lstDevices");
        QVERIFY(d.child<QLabel>("lblNoDevices")->isVisible());
        QVERIFY(!list->isVisible());
        // Changing the list does nothing by itself; the dialog asks for it again when Refresh is
        // clicked.
        d.list = {{"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10KXYZ",
                   "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0"}};
        d.child<QPushButton>("cmdRefresh")->click();
        QVERIFY(list->isVisible());
        QCOMPARE(list->topLevelItemCount(), 1);
        const auto* row = list->topLevelItem(0);
        QCOMPARE(row->text(0), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(row->text(1), QStringLiteral("FT232R USB UART"));
        QCOMPARE(row->text(2), QStringLiteral("FTDI"));
        QCOMPARE(row->text(3), QStringLiteral("A10KXYZ"));
        // The last column shows only the final part of the by-id path, which leaves out the
        // folder.
        QCOMPARE(row->text(4), QStringLiteral("usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0"));
    }

    // A device chosen in the list goes into the port map under the saved port
    // number, by its by-id name; the link then opens it. Over a pty, against kolven-board.
    void chosenDeviceIsWrittenAndOpenedByTheLink()
    {
        BoardProcess board;
        QVERIFY2(board.started(), board.errors().c_str());
        rig = std::make_unique<LinkRig>();
        rig->folder.write("Support/PortMap.cfg", "1,/dev/ttyUSB9\r\n7,/dev/ttyACM0\r\n");
        fs::create_directories(rig->folder.file("by-id"));
        const std::string byId = rig->folder.file("by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0");
        // Plays the part of the by-id link that Linux makes for an adapter: a stable name that
        // leads to the board's pty.
        fs::create_symlink(board.device(), byId);

        // Built without DialogUnderTest because the list has to come from systemSerialDevices(),
        // pointed at the rig's folder instead of the system's.
        frmSetupComm dialog(rig->link, rig->port, rig->prompter, nullptr,
                            [this] { return kolven::systemSerialDevices(rig->folder.file("by-id")); });
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("lstDevices"));
        // The computer may have serial devices of its own in the list, so the row is searched for
        // by the full path in its tool tip and not taken by position.
        QTreeWidgetItem* adapter = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->toolTip(4).toStdString() == byId)
                adapter = list->topLevelItem(i);
        QVERIFY(adapter);
        // A pty has no USB description, so the text comes from the link's name: "usb-" and
        // "-if00-port0" are dropped and the underscores become blanks.
        QCOMPARE(adapter->text(1), QStringLiteral("FTDI FT232R USB UART A10KXYZ"));
        adapter->setSelected(true);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtCommPort"))->setText(QStringLiteral("7"));
        // The selection already shows as the device for the port number before anything is saved.
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblPortDevice"))->text().toStdString(), byId);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();

        // Only the entry for port 7 is replaced; port 1 keeps its line and its place.
        QCOMPARE(rig->folder.read("Support/PortMap.cfg"), "1,/dev/ttyUSB9\r\n7," + byId + "\r\n");
        QCOMPARE(kolven::deviceForPort(7), byId);

        kolven::SystemClock clock;
        kolven::PosixSerialPort port;
        // A new link with a port of its own knows nothing from the dialog, so it can reach the
        // board only through the settings and the port map that Save wrote.
        RSComm link(rig->prompter, clock);
        link.OpenRSComm(port);
        QCOMPARE(port.devicePath(), byId);
        QVERIFY(link.OnlineMode);
        // Closed here and not left to the end of the test, so that trouble while closing would
        // show in the prompt check that follows.
        link.CloseRSComm();
        QVERIFY(rig->prompter.prompts.empty());
    }

    // The Edit menu's entry shows the dialog modally over the frame.
    void editMenuOpensTheDialog()
    {
        FrameHarness h;
        QAction* entry = h.action("mnuEditCommPort");
        QVERIFY(entry->isEnabled());
        QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
        bool shownModally = false;
        // Must be queued before trigger(), which does not return while the dialog is open; the
        // timer then fires inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<frmSetupComm*>(QApplication::activeModalWidget())) {
                shownModally = dialog->parentWidget() == h.frame.get();
                // Closing the dialog is what lets trigger() return. With a different modal window,
                // or none, `shownModally` stays false.
                dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            }
        });
        entry->trigger();
        QVERIFY(shownModally);
        QVERIFY(!QApplication::activeModalWidget());
        // The dialog is a child of the frame, so it must be destroyed after use or one would pile
        // up for each opening.
        QVERIFY(h.frame->findChildren<frmSetupComm*>().isEmpty());
        QVERIFY(h.prompter.prompts.empty());
    }

private:
    // Null until a test makes one. editMenuOpensTheDialog() uses a FrameHarness instead, and
    // resetting the null pointer in cleanup() does nothing.
    std::unique_ptr<LinkRig> rig;
};

KOLVEN_QTEST_MAIN(SetupCommTest)
#include "tst_setupcomm.moc"
