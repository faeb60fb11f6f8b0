/*
 * Runs uploads and downloads between the application's data set and a board whose memory the
 * harness holds, and checks the traffic, the stored values and the boxes that come up. Some tests
 * start a transfer through the main window's menu handlers or toolbar, with the box answers queued
 * beforehand, because the handler asks and transfers before it returns. Others build the progress
 * dialog directly and act from its bar's valueChanged signal while exec() runs. A mark taken after
 * going on line separates a transfer's own traffic from what came before.
 */
#include "EventCounter.h"
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/frame/frmProcessing.h"
#include "tests/support/HostTraffic.h"

#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace kolven::test;
using kolven::Answer;

namespace {

// In the order the set-up upload reads them: the first address fills Values[0], the second
// Values[122] and the last Values[137]. A W address stands for two byte reads and a B address for
// one, so the 17 entries expand to 24 byte addresses.
const std::vector<std::string> kSetupAddresses = {"B1011", "W1092", "W1094", "W1096", "W1004", "B1003",
                                                  "B1000", "B1001", "B1002", "B1010", "B1006", "B1007",
                                                  "B1008", "B1009", "W830",  "W832",  "W834"};

// Gives -1 for an absent value, which sorts before any real index; an order check with < therefore
// needs its left side proved present first.
int firstIndexOf(const std::vector<int>& list, int value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

} // namespace

// Upload and download through the menus, the toolbar and the progress dialog.
class TransferTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so what one test sets on the
    // harness is gone before the next.
    void init() { h = std::make_unique<FrameHarness>(); }
    void cleanup() { h.reset(); }

    void uploadSetupDataReadsItsAddressesInOrder()
    {
        h->memory.setWord(1092, 700);
        h->memory.setByte(1011, 3);
        h->memory.setWord(834, 12);
        h->goOnline();
        const auto mark = h->mark();
        h->prompter.answer("Data Upload", Answer::Yes);
        h->frame->mnuFileUploadData_Click(0);

        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"Data Upload"});
        QCOMPARE(h->prompter.prompts[0].text,
                 std::string("You are about to Upload Data from the PLC\r\n\r\nDo You Wish to Continue?"));
        // The whole list is compared, so one extra read, a missing one or a swapped pair fails the
        // test.
        QCOMPARE(h->readsSince(mark), byteAddressesOf(kSetupAddresses));
        QCOMPARE(gTransferMode, std::int16_t(0));
        QCOMPARE(gDataSet.Values[122], 700);
        QCOMPARE(gDataSet.Values[0], 3);
        QCOMPARE(gDataSet.Values[137], 12);
        // The upload fills the working data set only; the saved copy keeps its 600 while the
        // working value becomes 700.
        QCOMPARE(gSavedDataSet.Values[122], 600);
        QVERIFY(!gUploadNOW.empty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // No answer is queued for the box, and the prompter's default then counts as a refusal.
    void uploadAnsweredNoChangesNothing()
    {
        h->goOnline();
        const auto mark = h->mark();
        h->frame->mnuFileUploadData_Click(4);
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"Data Upload"});
        // An unchanged mark means that nothing at all went over the link after the refusal.
        QCOMPARE(h->mark(), mark);
        QVERIFY(gUploadNOW.empty());
    }

    void downloadShiftDataWritesInElementOrder()
    {
        h->goOnline();
        for (int i = 1; i <= 121; ++i)
            gDataSet.Values[static_cast<std::size_t>(i)] = i;
        // Larger than 65535, so the value arrives intact only if element 40 is written as a double
        // word at 1116.
        gDataSet.Values[40] = 123456;
        const DataSetRecord before = gDataSet;
        const auto mark = h->mark();
        h->prompter.answer("Data Download", Answer::Yes);
        h->frame->mnuFileDownloadData_Click(1);
        QCOMPARE(h->prompter.prompts[0].text,
                 std::string("121 of 121 elements differ from the board.\r\n\r\nYou are about to download Shift "
                             "Data from the unnamed data set to the PLC\r\n\r\nDo You Wish to Continue?"));
        QVERIFY2(h->notice().startsWith(QStringLiteral("Shift data downloaded from the unnamed data set at ")),
                 qPrintable(h->notice()));
        const auto writes = h->writesSince(mark);
        QVERIFY(firstIndexOf(writes, 1116) >= 0);
        // The first check proves 1116 present, and each later one then proves its right side
        // present too, since -1 could not be the larger index. The addresses do not simply ascend:
        // 1112 is written after 1120, because the order is that of the elements.
        QVERIFY(firstIndexOf(writes, 1116) < firstIndexOf(writes, 1120));
        QVERIFY(firstIndexOf(writes, 1120) < firstIndexOf(writes, 1112));
        QCOMPARE(h->memory.dword(1116), 123456u);
        QCOMPARE(h->memory.word(1020), std::uint16_t(1));
        QCOMPARE(h->memory.dword(1304), 121u);
        QCOMPARE(gTransferMode, std::int16_t(11));
        QCOMPARE(gDataSet, before); // a download changes nothing in the application
        QVERIFY(gUploadNOW.empty());
    }

    // The board's program keeps its own value at W1092: the read-back after the
    // download finds it and a box names it.
    void downloadIsVerifiedAndADifferenceIsShown()
    {
        h->goOnline();
        gDataSet.Values[122] = 150;
        // The download of 150 writes byte 1092 as 150, which is replaced at once by 7. The high
        // byte at 1093 is written as 0, so the read-back of the word gives 7.
        h->memory.setHostWriteObserver([this](std::uint16_t address, std::uint8_t) {
            if (address == 1092)
                h->memory.setByte(1092, 7);
        });
        h->prompter.answer("Data Download", Answer::Yes);
        // Both boxes have the same title, so the answers are used in the order queued: Yes for the
        // confirmation, then Ok for the list of differences.
        h->prompter.answer("Data Download", Answer::Ok);
        h->frame->mnuFileDownloadData_Click(0);
        h->memory.setHostWriteObserver({});
        QCOMPARE(h->prompter.titles(), (std::vector<std::string>{"Data Download", "Data Download"}));
        QCOMPARE(h->prompter.prompts[1].text,
                 std::string("1 element holds another value than was downloaded:\r\n\r\nElement 122 (W1092) Canfeed "
                             "Enable Low Speed: sent 150, reads 7"));
    }

    // The order of the boxes matters: the upload is confirmed first and the link is asked about
    // second. A refusal at the second box leaves gUploadNOW set but sends nothing.
    void offlineTransferAsksToGoOnline()
    {
        h->prompter.answer("Data Upload", Answer::Yes);
        h->prompter.answer("Program Offline", Answer::No);
        h->frame->mnuFileUploadData_Click(1);
        QCOMPARE(h->prompter.titles(), (std::vector<std::string>{"Data Upload", "Program Offline"}));
        QCOMPARE(h->prompter.prompts[1].text,
                 std::string("Program is Currently OFFLINE\r\n\r\nDo You Wish to Switch to ONLINE MODE to Continue?"));
        QCOMPARE(h->prompter.prompts[1].icon, kolven::Icon::Question);
        QCOMPARE(gTransferMode, std::int16_t(0));
        QVERIFY(!gUploadNOW.empty()); // set once the upload was confirmed
        QVERIFY(!gRSComm->OnlineMode);
        QVERIFY(h->port->log().empty());
    }

    // The same click carries on after the link is up; the user need not choose the menu entry
    // again.
    void offlineTransferAnsweredYesGoesOnlineAndRuns()
    {
        h->memory.setWord(1092, 650);
        h->prompter.answer("Data Upload", Answer::Yes);
        h->prompter.answer("Program Offline", Answer::Yes);
        h->frame->mnuFileUploadData_Click(0);
        QVERIFY(gRSComm->OnlineMode);
        QCOMPARE(h->modePanel(), QStringLiteral("ONLINE"));
        QCOMPARE(gDataSet.Values[122], 650);
    }

    void toolbarButtonsAndDropDowns()
    {
        h->goOnline();
        auto* up = h->frame->findChild<QToolButton*>(QStringLiteral("Upload"));
        auto* down = h->frame->findChild<QToolButton*>(QStringLiteral("Download Data"));
        // Button 10 itself: all data, with the confirmation.
        up->defaultAction()->trigger();
        // Drop-down entry 2 of button 11: the shift data.
        down->menu()->actions()[1]->trigger();
        // Neither box had a queued answer, so both transfers were declined and only the titles
        // show which action each button reached.
        QCOMPARE(h->prompter.titles(), (std::vector<std::string>{"Data Upload", "Data Download"}));

        h->prompter.answer("Data Upload", Answer::Yes);
        const auto mark = h->mark();
        up->menu()->actions()[0]->trigger(); // "Set-up Data"
        QCOMPARE(gTransferMode, std::int16_t(0));
        QCOMPARE(h->readsSince(mark), byteAddressesOf(kSetupAddresses));

        h->prompter.answer("Data Download", Answer::Yes);
        // Counted from 0, the entry's position is the kind of data, and a download adds 10 to it:
        // 4 becomes mode 14.
        down->menu()->actions()[4]->trigger(); // "All"
        QCOMPARE(gTransferMode, std::int16_t(14));
    }

    // The kind's last digit selects the data (0 set-up, 1 shift, 4 all) and 10 is added for a
    // download, so each pair shares a maximum. The set-up maximum of 21 exceeds its 17 addresses;
    // the bar's range is not a count of board reads.
    void dialogLayout_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("status");
        QTest::newRow("0") << 0 << 21 << "Uploading Set-up Data, Please Standby";
        QTest::newRow("10") << 10 << 21 << "Downloading Set-Up Data, Please Standby";
        QTest::newRow("1") << 1 << 121 << "Uploading Shift Data, Please Standby";
        QTest::newRow("11") << 11 << 121 << "Downloading Shift Data, Please Standby";
        QTest::newRow("4") << 4 << 138 << "Uploading, Please Standby";
        QTest::newRow("14") << 14 << 138 << "Downloading, Please Standby";
    }
    void dialogLayout()
    {
        QFETCH(int, kind);
        QFETCH(int, maximum);
        QFETCH(QString, status);
        // Built but never run with exec(), so the bar must still be at 0: the constructor prepares
        // the transfer without moving an element.
        frmProcessing dialog(*gRSComm, h->prompter, gDataSet, kind);
        QCOMPARE(dialog.findChild<QGroupBox*>(QStringLiteral("fraProcessing"))->title(),
                 QStringLiteral("Processing Request:"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblProcessing"))->text(), status);
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("prgProcessing"));
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->accessibleName(), status);
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel"));
        QVERIFY(dialog.isModal());
    }

    void cancelStopsAfterTheElementInProgress()
    {
        h->goOnline();
        // The board's memory holds 0 at these addresses, so a -1 that survives marks an element
        // the upload did not reach.
        for (int i = 0; i <= 137; ++i)
            gDataSet.Values[static_cast<std::size_t>(i)] = -1;
        const auto mark = h->mark();
        frmProcessing dialog(*gRSComm, h->prompter, gDataSet, kolven::kUploadAll);
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("prgProcessing"));
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        // The slot runs directly inside the signal, so the click lands when five elements are done
        // and before the sixth starts. Those five are elements 0 to 4, read from B1011 and W1020
        // to W1026.
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (value == 5)
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        dialog.exec();
        QCOMPARE(dialog.transfer().result(), kolven::ProcessDataSet::Result::Cancelled);
        QCOMPARE(dialog.transfer().done(), 5);
        QVERIFY(h->prompter.prompts.empty());
        QCOMPARE(gDataSet.Values[4], 0);  // moved
        QCOMPARE(gDataSet.Values[5], -1); // not reached
        QCOMPARE(h->readsSince(mark), byteAddressesOf({"B1011", "W1020", "W1022", "W1024", "W1026"}));
        QVERIFY(!dialog.isVisible());
    }

    // Escape has to take the same path as the Cancel button and stop the transfer with a Cancelled
    // result, not merely close the dialog over a running one.
    void escapeAsksForCancel()
    {
        h->goOnline();
        frmProcessing dialog(*gRSComm, h->prompter, gDataSet, kolven::kUploadShift);
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("prgProcessing"));
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (value == 2)
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        dialog.exec();
        QCOMPARE(dialog.transfer().result(), kolven::ProcessDataSet::Result::Cancelled);
        QCOMPARE(dialog.transfer().done(), 2);
    }

    void faultMidTransferReportsError()
    {
        h->goOnline();
        frmProcessing dialog(*gRSComm, h->prompter, gDataSet, kolven::kUploadShift);
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("prgProcessing"));
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (value == 3)
                h->protocol.faults().silent = true; // the cable is pulled
        });
        dialog.exec();
        QCOMPARE(dialog.transfer().result(), kolven::ProcessDataSet::Result::Failed);
        // Only an upper bound, as the test does not fix how many elements count as done when the
        // silence is noticed.
        QVERIFY(dialog.transfer().done() < 121);
        // The link may show its own communication box as well, so boxes are counted by title and
        // the transfer's message is looked for at the end.
        QCOMPARE(h->prompter.count("KOLVEN"), 1);
        const auto& last = h->prompter.prompts.back();
        QCOMPARE(last.title, std::string("KOLVEN"));
        QCOMPARE(last.text, std::string("Error Processing Request\r\n\r\nProcess Not Complete"));
        QCOMPARE(last.icon, kolven::Icon::Exclamation);
        QVERIFY(!dialog.isVisible());
    }

    // A box raised by another read runs its own event loop, in which the dialog's timer can still
    // fire. The transfer must not advance behind that box, nor spin through timer events while it
    // waits.
    void stepsWaitQuietlyBehindAnotherLinkBox()
    {
        h->goOnline();
        frmProcessing dialog(*gRSComm, h->prompter, gDataSet, kolven::kUploadShift);
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("prgProcessing"));
        int shots = 0;
        // Stays -1 if the communication box never opens, so the later comparison with 0 also
        // proves that the box came up. It doubles as the guard that measures the first box only.
        int doneBehindBox = -1;
        h->prompter.during = [&](const Prompt& p) {
            if (p.title != "WARNING - Communication Error!" || doneBehindBox >= 0)
                return;
            // The status poll's read meets the pulled cable and its box stays open a while.
            const int done = dialog.transfer().done();
            EventCounter counter;
            QEventLoop box;
            QTimer::singleShot(300, &box, &QEventLoop::quit);
            // Installed on the application, the filter sees the events of every object in this
            // thread. It is removed before the counter goes out of scope.
            qApp->installEventFilter(&counter);
            box.exec();
            qApp->removeEventFilter(&counter);
            shots = counter.count;
            doneBehindBox = dialog.transfer().done() - done;
        };
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (value != 3)
                return;
            // Deferred to the event loop, so the failing read starts between two steps of the
            // transfer and not inside the step that moved the bar.
            QTimer::singleShot(0, &dialog, [&] {
                h->protocol.faults().silent = true;
                gRSComm->RSRead("W98");
            });
        });
        dialog.exec();
        QCOMPARE(doneBehindBox, 0);
        // In 300 ms, 100 events would be one every 3 ms; a step timer retrying without a pause
        // would fire far more often.
        QVERIFY2(shots < 100, qPrintable(QStringLiteral("%1 timer events").arg(shots)));
        QCOMPARE(dialog.transfer().result(), kolven::ProcessDataSet::Result::Failed);
    }

    void statusPollTicksBetweenElements()
    {
        h->goOnline();
        const auto mark = h->mark();
        // A zero interval makes the poll due on each pass of the event loop, so it gets its chance
        // between elements however fast the transfer runs.
        h->frame->backgroundTimer()->setInterval(0);
        h->frame->backgroundTimer()->start();
        h->prompter.answer("Data Upload", Answer::Yes);
        h->frame->mnuFileUploadData_Click(1);
        h->frame->backgroundTimer()->stop();
        const auto reads = h->readsSince(mark);
        // The fault code B8176 is read between two elements of the upload.
        const int firstElement = firstIndexOf(reads, 1020);
        const int lastElement = firstIndexOf(reads, 1304);
        QVERIFY(firstElement >= 0 && lastElement > firstElement);
        // The range runs from the first element's read at 1020 up to the last one's at 1304, so
        // polls before or after the upload do not count.
        const bool polledBetween = std::any_of(reads.begin() + firstElement, reads.begin() + lastElement,
                                               [](int address) { return address == 8176; });
        QVERIFY(polledBetween);
        // ...and every element still arrives whole: W1020 is two consecutive byte reads.
        const int w1020 = firstIndexOf(reads, 1020);
        QCOMPARE(reads[static_cast<std::size_t>(w1020 + 1)], 1021);
    }

private:
    std::unique_ptr<FrameHarness> h;
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
KOLVEN_QTEST_MAIN(TransferTest)
#include "tst_transfer.moc"
