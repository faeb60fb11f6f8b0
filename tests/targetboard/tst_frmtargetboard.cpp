/*
 * Runs the target board dialog against an in-process board and checks what it shows, which boxes
 * it raises and which addresses it reads and writes. For each test init() builds a new rig and
 * goes online; the test presets memory, opens the dialog and steps its monitor loop by hand with
 * the timer stopped, so progress depends on steps and not on time. Results are read from the
 * labels, the prompter's list of boxes and the rig's access log, which tests clear just before the
 * action they examine. Only the closing test lets the window run on its own timer.
 */
#include "QtTestMain.h"
#include "tests/support/ProgramFiles.h"
#include "tests/views/support/ViewsTestBoard.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DateText.h"
#include "shell/core/OnlineLink.h"
#include "targetboard/frmTargetBoard.h"
#include "views/EntryField.h"
#include "views/UpDown.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <memory>

using kolven::Answer;
using kolven::targetboard::TargetBoardMonitor;
using kolven::targetboard::WallTime;

// Lets QtTest carry an Answer in a data column, as the test of the refused reset does.
Q_DECLARE_METATYPE(kolven::Answer)

namespace {

using Accesses = std::vector<HostAccess>;

// Expected both for a stored fault code 42 and for a link that fails while the window is open.
const char* const kCableText = "Verify connection of cable between computer \"COM\" port and target board \"PROG "
                               "PORT\".  Verify cable wiring and connectors.  If fault persists, replace target "
                               "board and/or try a different computer.";

// The rig with the application's way of going on and off line.
struct Board : ViewsTestBoard {
    Board()
    {
        // The handler captures `this`, so the rig must not be moved; the fixture holds it through
        // a pointer.
        setApplyOnlineModeHandler([this] { kolven::followOnlineMode(link, port); });
        // Codes are looked up in hexadecimal: a memory byte of 10 finds record 0A and shows
        // "CO-CPU Bus Error".
        folder.write("Support/FaultErrCodes.txt", "00,No Fault\r\n0A,\"CO-CPU Bus Error\"\r\n42,Link Failure\r\n");
        folder.write("Support/CommErrCodes.txt", "00,No Error\r\n03,Framing Error\r\n");
    }

    // A program file for the board type `type` and the revision file PRESS13:07.
    std::string program(char type, bool withImage = false)
    {
        kolven::test::ProgramFileSet wanted;
        wanted.qpx = std::string(1, type) + ",test program\r\n";
        // The ident test expects this line to show as PRESS1, 58 and 7. The character ':' follows
        // '9', so it counts as ten and "3:" gives 3 * 16 + 10 = 58.
        wanted.rev = "PRESS13:07\r\n";
        // A lone end-of-file record is enough here: the image only has to exist for the disk side
        // to show its date.
        if (withImage)
            wanted.hex = ":00000001FF\r\n";
        return writeProgram(folder, "PRESS", wanted);
    }
};

} // namespace

// The Target Board Interface on the in-process board, its monitor loop driven step by step.
class TargetBoardTest : public QObject {
    Q_OBJECT

private:
    // Declared before the dialog, so it is destroyed after it; the dialog works with the board's
    // link and prompter.
    std::unique_ptr<Board> m_board;
    std::unique_ptr<frmTargetBoard> m_dialog;

    // The dialog for a program of board type `type`, shown, its timer stopped so that the test steps it.
    frmTargetBoard& open(char type, TargetBoardMonitor::WallClock clock = {}, bool withImage = false)
    {
        return openFor(m_board->program(type, withImage), std::move(clock));
    }
    // The dialog for the program file `programFile` (none when empty), shown and stopped as above.
    frmTargetBoard& openFor(const std::string& programFile, TargetBoardMonitor::WallClock clock = {})
    {
        m_dialog = std::make_unique<frmTargetBoard>(m_board->link, m_board->prompter, nullptr, std::move(clock));
        // Called outside Q_ASSERT, which does not evaluate its argument in a release build; the
        // dialog would then be shown unprepared.
        [[maybe_unused]] const bool prepared = m_dialog->prepare(programFile);
        Q_ASSERT(prepared);
        m_dialog->show();
        m_dialog->monitorTimer()->stop();
        m_dialog->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(m_dialog.get());
        // Stopped again because waiting for the window runs the event loop, in which the dialog
        // may have started its timer.
        m_dialog->monitorTimer()->stop();
        return *m_dialog;
    }

    // Steps until `done` holds (at most `limit` steps); true when it held.
    template <typename Done> bool stepUntil(Done done, int limit = 200)
    {
        // The condition is tested before each step, so one that already holds costs no step, and
        // once more after the last step.
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            m_dialog->runMonitorStep();
            // A step may start the timer for the next one. Stopping it keeps later clicks and
            // waits from running steps the test did not ask for.
            m_dialog->monitorTimer()->stop();
        }
        return done();
    }
    bool firstPassDone()
    {
        // monitor() is tested for null first, so this can be asked before there is a monitor.
        return stepUntil([this] { return m_dialog->monitor() && m_dialog->monitor()->FirstPassDone(); });
    }
    // Runs the rest of the cycle that reads the entry fields and one more, so every field shows the board.
    void refreshTwice()
    {
        // A cycle reads eight entry registers with at most one access per step, so two cycles need
        // at least 16 steps; 20 leaves some to spare.
        for (int i = 0; i < 2 * 10; ++i) {
            m_dialog->runMonitorStep();
            m_dialog->monitorTimer()->stop();
        }
    }
    QString caption(int i) const { return m_dialog->lblTargetBoard[static_cast<std::size_t>(i)]->text(); }
    // Leaves out the loop's reads, so a test can compare exactly what was written since the log
    // was cleared.
    Accesses writes() const
    {
        Accesses out;
        for (const auto& a : m_board->accesses())
            if (a.kind == 'W')
                out.push_back(a);
        return out;
    }
    void typeInto(int field, const QString& text)
    {
        QLineEdit* edit = m_dialog->txtSetup[static_cast<std::size_t>(field)];
        // The click gives the field the focus, without which the keys would not count as an edit.
        // The field's tab has to be the current one by then.
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
    }

private slots:
    void init()
    {
        // QtTest calls init() and cleanup() around each data row too, so memory, faults and queued
        // answers do not carry over from one row to the next.
        m_board = std::make_unique<Board>();
        m_board->goOnline();
    }
    void cleanup()
    {
        // The dialog goes first, while the link and prompter it was given still exist.
        m_dialog.reset();
        m_board.reset();
    }

    void correctiveActionFollowsTheLastFault_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("action");
        const QString coCpu =
            "Replace CO-CPU board at \"CO-CPU Slot\" and try again.  If fault persists, peplace R7733 "
            "processor board and try again.  If fault persists, verify proper use of "
            "\"sfunc05/06/12\" in user program.";
        const QString reset = "Reset fault and try again.  If fault persists, replace target board and try again.  "
                              "See Vantor Manual for more details.";
        const QString invalid = "Program is invalid.  Re-dump program to target board.  If fault persists, verify "
                                "cable connections between computer and target board.  If fault persists, replace "
                                "target board.";
        // The rows sit at the edges of the code ranges: 01 and 3F share one action, 40 and 7A
        // another, 42, 45 and 5C to 5D have their own within that second range, and 00 and 7B give
        // none.
        QTest::newRow("00") << 0x00 << "None";
        QTest::newRow("01") << 0x01 << coCpu;
        QTest::newRow("3F") << 0x3F << coCpu;
        QTest::newRow("40") << 0x40 << reset;
        QTest::newRow("42") << 0x42 << kCableText;
        QTest::newRow("45") << 0x45
                            << "User program executed an sfunc09() system fault function call.  See User program for "
                               "details on source of fault and corrective action.";
        QTest::newRow("5C") << 0x5C << invalid;
        QTest::newRow("5D") << 0x5D << invalid;
        QTest::newRow("7A") << 0x7A << reset;
        QTest::newRow("7B") << 0x7B << "None";
    }
    void correctiveActionFollowsTheLastFault()
    {
        QFETCH(int, code);
        QFETCH(QString, action);
        // 8177 holds the last fault. The row's name is its code in hexadecimal and serves as the
        // expected caption text below.
        m_board->memory.setByte(8177, static_cast<std::uint8_t>(code));
        open('D');
        QVERIFY(firstPassDone());
        QCOMPARE(m_dialog->faultText(3), action);
        QCOMPARE(caption(1),
                 QStringLiteral("Last Fault: Code = %1H").arg(QString::fromLatin1(QTest::currentDataTag())));
    }

    void currentFaultWithItsTextAndReset()
    {
        m_board->memory.setByte(8176, 10);
        m_board->memory.setByte(8177, 0);
        open('D');
        QVERIFY(firstPassDone());
        QCOMPARE(caption(0), QStringLiteral("Current Fault: Code = 0AH"));
        QCOMPARE(caption(1), QStringLiteral("Last Fault: Code = 00H"));
        QCOMPARE(caption(4), QStringLiteral("Current Comm Error: Code = 00H"));
        QCOMPARE(m_dialog->faultText(0), QStringLiteral("CO-CPU Bus Error"));
        QCOMPARE(m_dialog->faultText(1), QStringLiteral("No Fault"));
        QCOMPARE(m_dialog->faultText(4), QStringLiteral("No Error"));
        QCOMPARE(m_dialog->faultText(3), QStringLiteral("None"));
        // One code other than zero is enough to enable the button: here the current fault, in the
        // refused reset the byte at 8178 alone.
        QVERIFY(m_dialog->cmdResetFaults->isEnabled());
        QVERIFY(m_dialog->cmdGoOnline->isHidden());
        QVERIFY(m_dialog->lblTargetBoard[2]->isHidden()); // no CO-CPU slot but on the R7733
    }

    // Without a program file the board's side works as for a K6290 program; the disk side is "-".
    void withoutAProgramFileTheBoardIsReadAlone()
    {
        m_board->memory.setByte(8176, 10);
        openFor(std::string());
        QVERIFY(firstPassDone());
        QCOMPARE(caption(0), QStringLiteral("Current Fault: Code = 0AH"));
        QCOMPARE(m_dialog->faultText(0), QStringLiteral("CO-CPU Bus Error"));
        QVERIFY(m_dialog->cmdResetFaults->isEnabled());
        for (QLabel* label : m_dialog->lblRevIdentOnDisk)
            QCOMPARE(label->text(), QStringLiteral("-"));
        // 68 is the character code of 'D', the type letter of a K6290 program.
        QCOMPARE(m_dialog->ProgramBoardType(), std::int16_t{68});
        QVERIFY(m_board->prompter.prompts.empty());
    }

    void allCodesZeroLeaveResetDisabled()
    {
        // Nothing is preset: the new rig's fault bytes are expected to read as zero.
        open('D');
        QVERIFY(firstPassDone());
        QVERIFY(!m_dialog->cmdResetFaults->isEnabled());
    }

    void laterRecordForACodeWins()
    {
        // 0a and 0A count as the same code, so the second record replaces the first. In the other
        // file the quotes keep the comma inside the text.
        m_board->folder.write("Support/FaultErrCodes.txt", "0a,First text\r\n0A,Second text\r\n00,None\r\n");
        m_board->folder.write("Support/CommErrCodes.txt", "03,Old\r\n03,\"New, quoted\"\r\n");
        m_board->memory.setByte(8176, 10);
        m_board->memory.setByte(8179, 3);
        open('D');
        QVERIFY(firstPassDone());
        QCOMPARE(m_dialog->faultText(0), QStringLiteral("Second text"));
        QCOMPARE(m_dialog->faultText(4), QStringLiteral("New, quoted"));
    }

    void unreadableTextFileIsReportedOncePerOnlinePeriod()
    {
        std::filesystem::remove(m_board->folder.file("Support/FaultErrCodes.txt"));
        // A folder under the file's name exists but cannot be read as a text, which makes this a
        // read error and not a missing file.
        std::filesystem::create_directories(m_board->folder.file("Support/FaultErrCodes.txt"));
        open('D');
        // The first pass does not complete here, so waiting for it would fail. A fixed number of
        // steps gives the failing pass time to come round again, and still only one box may
        // appear.
        for (int i = 0; i < 100; ++i) {
            m_dialog->runMonitorStep();
            m_dialog->monitorTimer()->stop();
        }
        QCOMPARE(m_board->prompter.count("TargetBoard FirstPass"), 1);
        QVERIFY(m_board->prompter.prompts[0].text.starts_with("Error Number = "));
        QVERIFY(!m_dialog->monitor()->FirstPassDone());
        // The entry fields are still read after the failed pass.
        QVERIFY(!m_dialog->txtSetup[0]->text().isEmpty());
    }

    void linkErrorBeforeTheFirstRead()
    {
        open('2');
        // Set after open(), so the window comes up on a working link and the board falls silent
        // before the test takes its first step.
        m_board->protocol.faults().silent = true;
        QVERIFY(firstPassDone());
        // Slots 2 and 3 are left out, as their captions are not of the form "Code = ..H".
        for (int slot : {0, 1, 4, 5})
            QVERIFY2(caption(slot).endsWith(QStringLiteral("Code = 42H")), qPrintable(caption(slot)));
        // The same code as in the other captions, shown here in decimal: 42 hexadecimal is 66.
        QCOMPARE(caption(2), QStringLiteral("CO-CPU Slot: 66"));
        QCOMPARE(m_dialog->faultText(3), QString::fromLatin1(kCableText));
        QVERIFY(!m_dialog->cmdResetFaults->isEnabled());
        QVERIFY(m_dialog->cmdGoOnline->isHidden());
        for (const auto& code : m_dialog->monitor()->FaultCodeText())
            QCOMPARE(code, std::string("42"));

        // The next cycle takes the application off line.
        QVERIFY(stepUntil([this] { return m_dialog->monitor()->OfflineShown(); }));
        QVERIFY(!gRSComm->OnlineMode);
        QVERIFY(m_dialog->cmdGoOnline->isVisibleTo(m_dialog.get()));
        for (int slot : {0, 1, 3, 4, 5})
            QCOMPARE(m_dialog->faultText(slot), QStringLiteral("Cannot Communicate with Target Board."));
        QVERIFY(!m_dialog->txtSetup[0]->isEnabled());
        QVERIFY(!m_dialog->lblRevIdentInPLC[0]->isEnabled());
        // No code is known off line: the captions say none beside "Cannot Communicate".
        const QString bare[] = {QStringLiteral("Current Fault:"),      QStringLiteral("Last Fault:"),
                                QStringLiteral("CO-CPU Slot:"),        QStringLiteral("Corrective Action:"),
                                QStringLiteral("Current Comm Error:"), QStringLiteral("Last Comm Error:")};
        for (int slot = 0; slot < 6; ++slot)
            QCOMPARE(caption(slot), bare[slot]);
    }

    // A board that faults while the window is open: within a second the fault pass
    // runs again, so the window shows the fault, its text and Reset Faults; the
    // corrective action says which fault it explains.
    void faultWhileOpenIsShown_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("shown");
        QTest::newRow("current fault") << 8176 << 0 << "Current Fault: Code = 05H";
        QTest::newRow("current comm error") << 8179 << 4 << "Current Comm Error: Code = 06H";
    }
    void faultWhileOpenIsShown()
    {
        QFETCH(int, address);
        QFETCH(int, slot);
        QFETCH(QString, shown);
        int second = 10;
        // The dialog's clock shows what `second` holds, so a second passes only when the test adds
        // one.
        open('D', [&second] {
            WallTime now{};
            now.second = second;
            return now;
        });
        QVERIFY(firstPassDone());
        refreshTwice();
        QCOMPARE(caption(0), QStringLiteral("Current Fault: Code = 00H"));
        QVERIFY(!m_dialog->cmdResetFaults->isEnabled());

        // Changed in both rows, because the corrective action checked below follows the last fault
        // and not the address of the row.
        m_board->memory.setByte(8177, 0x45);
        m_board->memory.setByte(static_cast<std::uint16_t>(address), address == 8176 ? 5 : 6);
        refreshTwice(); // within the same second: not looked at yet
        QVERIFY(!m_dialog->cmdResetFaults->isEnabled());
        ++second;
        refreshTwice();
        // The fault pass is spread over several steps, so the caption is waited for and not
        // expected at once.
        QVERIFY(stepUntil([&] { return caption(slot) == shown; }, 40));
        QCOMPARE(caption(1), QStringLiteral("Last Fault: Code = 45H"));
        QCOMPARE(caption(3), QStringLiteral("Corrective Action for Last Fault 45H:"));
        QVERIFY(m_dialog->faultText(3).startsWith(QStringLiteral("User program executed an sfunc09()")));
        // Waited for separately, since the button need not change in the same step as the caption.
        QVERIFY(stepUntil([this] { return m_dialog->cmdResetFaults->isEnabled(); }, 40));
    }

    void goOnlineAfterTheBoardCameBack()
    {
        // The window is to open off line, with a board that does not answer, so the link is closed
        // and the mode cleared before open().
        m_board->link.CloseRSComm();
        m_board->link.OnlineMode = false;
        m_board->protocol.faults().silent = true;
        // Cancel gives up on the silent board instead of asking for another try.
        m_board->prompter.whenUnscripted(kolven::Buttons::RetryCancel, Answer::Cancel);
        open('D');
        QVERIFY(stepUntil([this] { return m_dialog->monitor()->OfflineShown(); }));
        QVERIFY(!gRSComm->OnlineMode);
        QVERIFY(m_dialog->cmdGoOnline->isVisibleTo(m_dialog.get()));

        m_board->protocol.faults().silent = false;
        QTest::mouseClick(m_dialog->cmdGoOnline, Qt::LeftButton);
        // Going online may have started the timer; from here on the test steps the loop itself
        // again.
        m_dialog->monitorTimer()->stop();
        QVERIFY(gRSComm->OnlineMode);
        QVERIFY(firstPassDone());
        QVERIFY(m_dialog->cmdGoOnline->isHidden());
        QCOMPARE(m_dialog->faultText(0), QStringLiteral("No Fault"));
        QVERIFY(m_dialog->txtSetup[0]->isEnabled());
    }

    void resetAnsweredOtherThanYesWritesNothing_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("No") << Answer::No;
        QTest::newRow("Cancel") << Answer::Cancel;
    }
    void resetAnsweredOtherThanYesWritesNothing()
    {
        QFETCH(Answer, answer);
        // A single code makes Reset Faults available, and its survival at the end shows that
        // nothing was cleared.
        m_board->memory.setByte(8178, 3);
        open('D');
        QVERIFY(firstPassDone());
        QVERIFY(m_dialog->cmdResetFaults->isEnabled());
        // Emptied right before the click, so the log checked below holds only what follows it; not
        // even a read is expected.
        m_board->clearLog();
        // Queued by title, so a different box could not use up this answer.
        m_board->prompter.answer("WARNING - Fault Code Reset!", answer);
        QTest::mouseClick(m_dialog->cmdResetFaults, Qt::LeftButton);
        const auto& box = m_board->prompter.prompts.back();
        QCOMPARE(box.title, std::string("WARNING - Fault Code Reset!"));
        QCOMPARE(box.text, std::string("Target Board will be reinitialized.\r\n\r\nDo you wish to continue?"));
        QCOMPARE(box.buttons, kolven::Buttons::YesNoCancel);
        QVERIFY(box.defaultNo); // the board is reinitialized: Enter must not do it
        QCOMPARE(box.icon, kolven::Icon::Critical);
        QVERIFY(m_board->accesses().empty());
        QVERIFY(m_dialog->cmdResetFaults->isEnabled());
        QCOMPARE(m_board->memory.byte(8178), std::uint8_t(3));
    }

    void resetClearsTheFourCodesInOrderAndReadsThemAgain()
    {
        for (std::uint16_t a : {8176, 8177, 8178, 8179})
            m_board->memory.setByte(a, 0x45);
        open('D');
        QVERIFY(firstPassDone());
        m_board->clearLog();
        m_board->prompter.answer("WARNING - Fault Code Reset!", Answer::Yes);
        QTest::mouseClick(m_dialog->cmdResetFaults, Qt::LeftButton);
        m_dialog->monitorTimer()->stop();
        // The order is part of the check: 8178 and 8179 are cleared first, then the last fault,
        // and the current fault at the end.
        QCOMPARE(writes(), (Accesses{{'W', 8178, 0}, {'W', 8179, 0}, {'W', 8177, 0}, {'W', 8176, 0}}));
        // Already disabled here, before the loop has read the codes again.
        QVERIFY(!m_dialog->cmdResetFaults->isEnabled());
        // The pass runs again at once and finds the codes cleared.
        QVERIFY(stepUntil([this] { return m_board->bytesRead().size() >= 6 + 10; }));
        // The first six addresses follow the six caption slots; 8177 comes twice because the
        // corrective action is chosen by the last fault. The ten bytes of the program ident from
        // 61424 on come after them, 16 reads in all.
        QCOMPARE(m_board->bytesRead(), (std::vector<int>{8176, 8177, 8175, 8177, 8179, 8178, 61424, 61425, 61426, 61427,
                                                         61428, 61429, 61430, 61431, 61432, 61433}));
        QCOMPARE(caption(0), QStringLiteral("Current Fault: Code = 00H"));
        QCOMPARE(m_dialog->faultText(3), QStringLiteral("None"));
        QVERIFY(!m_dialog->cmdResetFaults->isEnabled());
    }

    void oneAccessPerStepInTheLoopsOrder()
    {
        open('2');
        std::vector<int> reads;
        for (int step = 0; step < 60; ++step) {
            // Cleared for each step, so that the accesses of one step can be counted alone.
            m_board->clearLog();
            m_dialog->runMonitorStep();
            m_dialog->monitorTimer()->stop();
            const Accesses made = m_board->accesses();
            QVERIFY2(made.size() <= 1,
                     qPrintable(QStringLiteral("step %1 made %2 accesses").arg(step).arg(made.size())));
            // Addresses are gathered whatever the kind of access, so an unexpected write would
            // also break the sequence.
            for (const auto& a : made)
                reads.push_back(a.address);
        }
        // With type 2 address 8175 is read once more after the six codes, which the type D run in
        // the reset test does not do. That makes 7 + 10 = 17 reads before the entry fields begin.
        std::vector<int> expected = {8176, 8177, 8175, 8177, 8179, 8178, 8175};
        for (int i = 0; i < 10; ++i)
            expected.push_back(61424 + i);
        const std::vector<int> fields = {8180, 8191, 43012, 43010, 43008, 43016, 43015, 43017};
        // Whole field cycles are added until the list is long enough and then cut to length, so
        // the comparison holds wherever in a cycle step 60 falls.
        while (expected.size() < reads.size())
            expected.insert(expected.end(), fields.begin(), fields.end());
        expected.resize(reads.size());
        QCOMPARE(reads, expected);
        // More than 25 reads means that the entry fields were read once completely and a second
        // cycle has begun.
        QVERIFY(reads.size() > 17 + 8);
    }

    void programIdentOnBothSides()
    {
        const std::string name = "PRESS1  ";
        for (std::size_t i = 0; i < name.size(); ++i)
            m_board->memory.setByte(static_cast<std::uint16_t>(61424 + i), static_cast<std::uint8_t>(name[i]));
        // The eight name bytes fill 61424 to 61431 and these two follow. The labels show them the
        // other way round: 7 from 61433 in label 1, 58 from 61432 in label 2.
        m_board->memory.setByte(61432, 58);
        m_board->memory.setByte(61433, 7);
        open('D', {}, true);
        QVERIFY(firstPassDone());
        // The board's name keeps its trailing blanks, while the name from disk is expected without
        // them.
        QCOMPARE(m_dialog->lblRevIdentInPLC[0]->text(), QStringLiteral("PRESS1  "));
        QCOMPARE(m_dialog->lblRevIdentInPLC[1]->text(), QStringLiteral("7"));
        QCOMPARE(m_dialog->lblRevIdentInPLC[2]->text(), QStringLiteral("58"));
        QCOMPARE(m_dialog->lblRevIdentOnDisk[0]->text(), QStringLiteral("PRESS1"));
        QCOMPARE(m_dialog->lblRevIdentOnDisk[1]->text(), QStringLiteral("7"));
        QCOMPARE(m_dialog->lblRevIdentOnDisk[2]->text(), QStringLiteral("58"));
        QCOMPARE(m_dialog->lblRevIdentOnDisk[3]->text(), QStringLiteral("K6290(PLC)"));
        const auto written = std::filesystem::last_write_time(m_board->folder.file("PRESS.hex"));
        // File times run on a clock of their own, so the expected value is converted to system
        // time and then to time_t before it is formatted as the dialog's text.
        const auto when =
            std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(written)));
        QCOMPARE(m_dialog->lblRevIdentOnDisk[4]->text(), QString::fromStdString(kolven::generalDateText(when)));
        QVERIFY(m_dialog->lblRevIdentInPLC[0]->isEnabled());
    }

    // Each tab shows its own frame, chosen by click or access key; the window keeps its size.
    void tabsShowTheirFramesInAWindowOfOneSize()
    {
        open('A');
        const QSize size = m_dialog->size();
        // Paired by index with `tabs`. Tab 0 comes last, so it has to be reached from another tab
        // and is not simply found open.
        const Qt::Key keys[] = {Qt::Key_P, Qt::Key_S, Qt::Key_E, Qt::Key_F};
        const int tabs[] = {1, 2, 3, 0};
        for (int k = 0; k < 4; ++k) {
            QTest::keyClick(m_dialog.get(), keys[k], Qt::AltModifier);
            QCOMPARE(m_dialog->tabTargetBoard->currentIndex(), tabs[k]);
            for (int f = 0; f < 4; ++f)
                QCOMPARE(m_dialog->fraTargetBoard[static_cast<std::size_t>(f)]->isVisible(), f == tabs[k]);
            QCOMPARE(m_dialog->size(), size);
        }
    }

    // A name written by a download is padded with NUL characters; they are not drawn.
    void namePaddingIsNotShown()
    {
        // The blanks in programIdentOnBothSides stay visible; the five NUL characters after AB1
        // must not.
        const char name[8] = {'A', 'B', '1', 0, 0, 0, 0, 0};
        for (std::uint16_t i = 0; i < 8; ++i)
            m_board->memory.setByte(static_cast<std::uint16_t>(61424 + i), static_cast<std::uint8_t>(name[i]));
        open('D');
        QVERIFY(firstPassDone());
        QCOMPARE(m_dialog->lblRevIdentInPLC[0]->text(), QStringLiteral("AB1"));
    }

    // A first ident byte without a character (a download that did not finish leaves it
    // cleared) is no program name: the rest of an old ident is not shown.
    void clearedIdentReadsAsAnIncompleteProgram()
    {
        // Dropping the NUL characters alone would leave LOWOFF on the label, so the first byte has
        // to be judged by itself.
        const char name[8] = {0, 'L', 'O', 'W', 'O', 'F', 'F', 0};
        for (std::uint16_t i = 0; i < 8; ++i)
            m_board->memory.setByte(static_cast<std::uint16_t>(61424 + i), static_cast<std::uint8_t>(name[i]));
        open('D');
        QVERIFY(firstPassDone());
        QCOMPARE(m_dialog->lblRevIdentInPLC[0]->text(), QStringLiteral("(incomplete - download again)"));
    }

    void noImageGivesNoRevDateAndABadRevisionNoWindow()
    {
        open('D');
        // No step is run before this check: prepare() has already filled the disk side.
        QCOMPARE(m_dialog->lblRevIdentOnDisk[4]->text(), QStringLiteral("-"));

        kolven::test::ProgramFileSet wanted;
        // XY stands where the valid line has "3:", so the revision cannot be read and prepare()
        // returns false after showing a box.
        wanted.rev = "PRESS1XY07\r\n";
        // A dialog of its own, because openFor() asserts that prepare() succeeds.
        frmTargetBoard dialog(m_board->link, m_board->prompter);
        QVERIFY(!dialog.prepare(writeProgram(m_board->folder, "BAD", wanted)));
        QCOMPARE(m_board->prompter.titles().back(), std::string("InitializeForm"));
        QCOMPARE(m_board->prompter.prompts.back().icon, kolven::Icon::Information);
    }

    void boardTypeDecidesRowsAndButtons_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<bool>("secondAddress");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<bool>("coCpuSlot");
        QTest::newRow("A: V5382") << 'A' << true << true << false;
        QTest::newRow("6: R7737") << '6' << false << true << false;
        QTest::newRow("D: K6290") << 'D' << false << false << false;
        QTest::newRow("2: R7733") << '2' << false << false << true;
    }
    void boardTypeDecidesRowsAndButtons()
    {
        QFETCH(char, type);
        QFETCH(bool, secondAddress);
        QFETCH(bool, clock);
        QFETCH(bool, coCpuSlot);
        m_board->memory.setByte(8180, 5);
        // In the loop's read order 8180 belongs to field 0 and 43010 to field 3, so these values
        // should appear as "05" and "09".
        m_board->memory.setByte(43010, 9);
        open(type);
        QCOMPARE(!m_dialog->lblSetupDesc[1]->isHidden(), secondAddress);
        QCOMPARE(!m_dialog->setupFields[1]->isHidden(), secondAddress);
        QCOMPARE(!m_dialog->lblTargetBoard[2]->isHidden(), coCpuSlot);
        QCOMPARE(m_dialog->txtSetup[3]->text(), QStringLiteral("-"));
        QVERIFY(firstPassDone());
        refreshTwice();
        QVERIFY(m_dialog->txtSetup[0]->isEnabled());
        QCOMPARE(m_dialog->txtSetup[0]->text(), QStringLiteral("05"));
        // Fields 2 to 7 belong to the clock. Without one they stay in view but disabled, whereas
        // the second address is hidden.
        for (int i = 2; i < 8; ++i) {
            QCOMPARE(m_dialog->txtSetup[static_cast<std::size_t>(i)]->isEnabled(), clock);
            QCOMPARE(m_dialog->lblSetupDesc[static_cast<std::size_t>(i)]->isEnabled(), clock);
        }
        // Without a clock the dash stays, although 43010 holds 9 and is read.
        QCOMPARE(m_dialog->txtSetup[3]->text(), clock ? QStringLiteral("09") : QStringLiteral("-"));
        for (QWidget* w : std::initializer_list<QWidget*>{m_dialog->cmdSetToCurrTime, m_dialog->cmdSetToCurrDate,
                                                          m_dialog->lblTargetBoardTime, m_dialog->lblTargetBoardDate})
            QCOMPARE(w->isEnabled(), clock);
        // Every register is read in every cycle, shown or not.
        const auto reads = m_board->bytesRead();
        for (int address : {8191, 43012, 43017})
            QVERIFY(std::count(reads.begin(), reads.end(), address) >= 2);
    }

    void networkAddressOutOfRangeIsRefused()
    {
        m_board->memory.setByte(8180, 5);
        open('D');
        QVERIFY(firstPassDone());
        refreshTwice();
        m_dialog->tabTargetBoard->setCurrentIndex(2);
        m_board->clearLog();
        // The board now differs from the field. A refresh that touched the field would show 06,
        // and the old 5 must come back without a new read.
        m_board->memory.setByte(8180, 6);
        typeInto(0, QStringLiteral("33"));
        // Leaving the field triggers the check; the refusal then has to bring the focus back.
        QTest::keyClick(m_dialog->txtSetup[0], Qt::Key_Tab);
        QCOMPARE(m_board->prompter.titles(), std::vector<std::string>{"Set-upCurrent Network Address 1:"});
        QCOMPARE(m_board->prompter.prompts[0].text, std::string("Only a Number Between 1 and 32 can be Entered"));
        QCOMPARE(m_board->prompter.prompts[0].icon, kolven::Icon::Information);
        QCOMPARE(m_dialog->txtSetup[0]->text(), QStringLiteral("5"));
        QVERIFY(m_dialog->txtSetup[0]->hasFocus());
        QVERIFY(writes().empty());
        // Still being edited: the refresh leaves the field alone.
        refreshTwice();
        QCOMPARE(m_dialog->txtSetup[0]->text(), QStringLiteral("5"));
    }

    void typedMinuteIsWrittenAndShownWithTwoDigits()
    {
        open('6');
        QVERIFY(firstPassDone());
        refreshTwice();
        m_dialog->tabTargetBoard->setCurrentIndex(3);
        m_board->clearLog();
        typeInto(3, QStringLiteral("7"));
        QTest::keyClick(m_dialog->txtSetup[3], Qt::Key_Return);
        QVERIFY(!m_dialog->txtSetup[3]->hasFocus());
        const Accesses made = writes();
        QVERIFY(!made.empty());
        // The number of writes is left open, but each has to carry the finished value to the
        // minute register.
        for (const auto& w : made)
            QCOMPARE(w, (HostAccess{'W', 43010, 7}));
        // The field keeps the text as typed until a refresh reads the register and shows it with
        // two digits.
        QCOMPARE(m_dialog->txtSetup[3]->text(), QStringLiteral("7"));
        refreshTwice();
        QCOMPARE(m_dialog->txtSetup[3]->text(), QStringLiteral("07"));
    }

    void arrowsWriteTheSteppedValue()
    {
        m_board->memory.setByte(8180, 32);
        open('D');
        QVERIFY(firstPassDone());
        // Brings the 32 into the field first, as the arrows step from the value shown there.
        refreshTwice();
        m_dialog->tabTargetBoard->setCurrentIndex(2);
        m_board->clearLog();
        QTest::mouseClick(m_dialog->updSetup[0]->upButton(), Qt::LeftButton);
        QVERIFY(writes().empty()); // 32 is the Max
        // One step down from 32 writes 31 at once, without the field being left.
        QTest::mouseClick(m_dialog->updSetup[0]->downButton(), Qt::LeftButton);
        QCOMPARE(writes(), (Accesses{{'W', 8180, 31}}));
    }

    void setToCurrentDateOnAFixedDate()
    {
        open('A', [] { return WallTime{2003, 4, 7, 10, 20, 30}; });
        QVERIFY(firstPassDone());
        m_board->clearLog();
        QTest::mouseClick(m_dialog->cmdSetToCurrDate, Qt::LeftButton);
        // Month, day and year go out in this order, the year without its century: 2003 as 3.
        QCOMPARE(writes(), (Accesses{{'W', 43016, 4}, {'W', 43015, 7}, {'W', 43017, 3}}));
        refreshTwice();
        QCOMPARE(m_dialog->lblCurrDate->text(), QStringLiteral("04 - 07 - 2003"));
        QCOMPARE(m_dialog->lblCurrTime->text(), QStringLiteral("10 : 20 : 30"));
    }

    // The clock is read once for the three writes, so a minute that turns over
    // between them cannot set the board an hour off.
    void setToCurrentTimeTakesOneReading()
    {
        int readings = 0;
        open('6', [&readings] {
            ++readings;
            return readings <= 1 ? WallTime{2003, 4, 7, 9, 59, 59} : WallTime{2003, 4, 7, 10, 0, 0};
        });
        QVERIFY(firstPassDone());
        readings = 1;
        m_board->clearLog();
        QTest::mouseClick(m_dialog->cmdSetToCurrTime, Qt::LeftButton);
        // Hour, minute and second go out in this order.
        QCOMPARE(writes(), (Accesses{{'W', 43012, 10}, {'W', 43010, 0}, {'W', 43008, 0}}));
    }

    void setButtonsWriteNothingOffline()
    {
        open('A');
        QVERIFY(firstPassDone());
        // Only the flag is cleared and the link stays open, so a write that ignored the flag would
        // still reach the board and its log.
        gRSComm->OnlineMode = false;
        m_board->clearLog();
        // The handlers are called directly, so that a disabled button cannot stand in for their
        // own check of the mode.
        m_dialog->cmdSetToCurrTime_Click();
        m_dialog->cmdSetToCurrDate_Click();
        QVERIFY(m_board->accesses().empty());
    }

    // Ok, the title bar's close and Escape end the loop with the window; nothing
    // reaches the board after that, though the window ran on its own timer.
    void closingEndsTheLoop_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Ok") << 0;
        QTest::newRow("title bar") << 1;
        QTest::newRow("Escape") << 2;
    }
    void closingEndsTheLoop()
    {
        QFETCH(int, how);
        frmTargetBoard dialog(m_board->link, m_board->prompter);
        std::size_t closedAt = 0;
        bool wasOnline = false;
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // Waits until the first pass is over and 30 bytes were read, so the window is closed
            // while its loop is busy.
            if (!dialog.monitor() || !dialog.monitor()->FirstPassDone() || m_board->bytesRead().size() < 30)
                return;
            closer.stop();
            wasOnline = true;
            // Taken just before closing; the log must still end here once the window is gone.
            closedAt = m_board->mark();
            if (how == 0)
                QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
            else if (how == 1)
                dialog.close();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        // Started before InitializeForm(), which returns only after the window has closed; the
        // closing has to come from a timer inside it.
        closer.start();
        // If the loop never gets that far, this ends the window after five seconds. `wasOnline` is
        // then still false and the test fails instead of hanging.
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        dialog.InitializeForm(m_board->program('A'));
        QVERIFY(wasOnline);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.monitor()->RefreshActive());
        QVERIFY(!dialog.monitorTimer()->isActive());
        // Gives a timer that was still running the time to fire and leave a trace in the log.
        QTest::qWait(30);
        QCOMPARE(m_board->mark(), closedAt);
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated code has to be included
// below; without it the program does not link.
KOLVEN_QTEST_MAIN(TargetBoardTest)
#include "tst_frmtargetboard.moc"
