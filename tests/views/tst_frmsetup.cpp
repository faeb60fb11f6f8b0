/*
 * Drives the set-up view against a simulated controller and checks what it shows, stores and
 * sends. A test seeds controller memory and the global data set, opens the view, and advances its
 * refresh by hand with runSteps; in an on-line pass one step begins the pass and each later step
 * makes one read. Results are then checked in the widgets, the data set, the simulated memory, the
 * log of accesses and the list of prompts. Several tests expect data set values they never set,
 * such as 600 at entry 122, so the globals must be back at their starting values before each test.
 */
#include "QtTestMain.h"
#include "support/ViewSteps.h"
#include "support/ViewsTestBoard.h"
#include "tests/support/HostTraffic.h"

#include "shell/core/AppState.h"
#include "views/EntryField.h"
#include "views/UpDown.h"
#include "views/frmSetup.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using Accesses = std::vector<HostAccess>;

// Builds the read part of an expected log. The log is kept per byte, so a word name gives two
// entries: W1092 becomes reads of 1092 and 1093. The third member stays 0 because the comparison
// covers it too.
Accesses readsOf(const std::vector<std::string>& addresses)
{
    Accesses out;
    for (int byte : kolven::test::byteAddressesOf(addresses))
        out.push_back({'R', byte, 0});
    return out;
}

// Drops the 'W' entries and keeps the rest in order, so that a comparison covers reads and the 'L'
// command but is not upset by writes.
Accesses readsAndCommands(const Accesses& all)
{
    Accesses out;
    for (const auto& a : all)
        if (a.kind != 'W')
            out.push_back(a);
    return out;
}

} // namespace

// Field i of the view belongs to entry 122 + i of the data set. Fields 0 to 2 are on the first
// tab, 3 to 12 on the second and 13 to 15 on the third; the literal indexes in the tests rest on
// this layout.
class TestFrmSetup : public QObject {
    Q_OBJECT

private:
    // Rebuilt before and dropped after each test and each data row, as Qt Test calls init() and
    // cleanup() around both. The views are locals of the test functions, so a view is gone before
    // its board is.
    std::unique_ptr<ViewsTestBoard> m_board;

    std::unique_ptr<frmSetup> openView() { return openDrivenByTest<frmSetup>(900, 520); }

    // Gives the parameters distinct values, so that a field filled from the wrong address shows
    // up. With first = 200, W1092 holds 200, W834 holds 205, W1004 holds 206 and B1003 to B1009
    // hold 210 to 218.
    void setWords(int first)
    {
        const int words[] = {1092, 1094, 1096, 830, 832, 834};
        for (int i = 0; i < 6; ++i)
            m_board->memory.setWord(static_cast<std::uint16_t>(words[i]), static_cast<std::uint16_t>(first + i));
        // The byte cast wraps above 255: with first = 300, B1003 gets 310 - 256 = 54. Tests that
        // call this with 300 check only the word fields.
        const int bytes[] = {1003, 1000, 1001, 1002, 1010, 1006, 1007, 1008, 1009};
        for (int i = 0; i < 9; ++i)
            m_board->memory.setByte(static_cast<std::uint16_t>(bytes[i]), static_cast<std::uint8_t>(first + 10 + i));
        m_board->memory.setWord(1004, static_cast<std::uint16_t>(first + 6));
    }

    // Uses a real click and real keys, so focus and edit tracking run as they do for a user. The
    // field must be enabled and on the visible tab. Callers count on the typed text replacing what
    // was shown: 700 typed over 650 gives 700.
    static void typeInto(frmSetup& view, int field, const QString& text)
    {
        QLineEdit* edit = view.txtSetup[field];
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClicks(edit, text);
    }

private slots:
    void init() { m_board = std::make_unique<ViewsTestBoard>(); }
    void cleanup() { m_board.reset(); }

    void onlineReadsFollowTheVisibleTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<Accesses>("expected");

        QTest::newRow("Speed Parameters") << 0 << readsOf({"W1092", "W1094", "W1096", "W526", "W528"});
        QTest::newRow("Blow-off Parameters")
            << 1 << readsOf({"W1004", "B1003", "B1000", "B1001", "B1002", "B1010", "B1006", "B1007", "B1008", "B1009"});
        // The six reads of this tab are three words, a byte, the 'L' command and W180. The command
        // has to sit between B46 and W180, since the lists are compared in order.
        Accesses timing = readsOf({"W830", "W832", "W834", "B46"});
        timing.push_back({'L', 0, 0x48});
        for (const auto& a : readsOf({"W180"}))
            timing.push_back(a);
        QTest::newRow("Machine Timing") << 2 << timing;
    }

    // One pass reads the visible tab's parameters and its live values, in
    // order, and nothing of the other tabs.
    void onlineReadsFollowTheVisibleTab()
    {
        QFETCH(int, tab);
        QFETCH(Accesses, expected);
        QVERIFY(m_board->goOnline());
        auto view = openView();
        QVERIFY(view->OnlineShown());
        view->tbsSetup->setCurrentIndex(tab);
        m_board->clearLog();
        // Counts reads, not bytes: the second tab makes 10 reads, one word and nine bytes, which
        // log 11 entries. One step too many could begin the next pass and one too few would leave
        // the list short.
        const int reads = tab == 0 ? 5 : tab == 1 ? 10 : 6;
        runSteps(*view, 1 + reads);
        QCOMPARE(readsAndCommands(m_board->accesses()), expected);
    }

    void passShowsTheValuesAndHiddenTabsKeepTheirs()
    {
        // Fills the entries behind all the fields with 40 upwards, so field 15 must show 40 + 15 =
        // 55 while off line.
        for (int i = 0; i < frmSetup::kFields; ++i)
            gDataSet.Values[static_cast<std::size_t>(122 + i)] = 40 + i;
        auto view = openView();
        QVERIFY(view->OfflineShown());
        QCOMPARE(view->txtSetup[0]->text(), QStringLiteral("40"));
        QCOMPARE(view->txtSetup[15]->text(), QStringLiteral("55"));

        setWords(200);
        m_board->memory.setWord(526, 377);
        m_board->memory.setWord(528, 1234);
        QVERIFY(m_board->goOnline());
        // The view was opened off line, so one extra step goes to noticing the new mode; then one
        // begins the pass and five read the first tab.
        runSteps(*view, 1 + 1 + 5);
        QVERIFY(view->OnlineShown());
        QCOMPARE(view->txtSetup[0]->text(), QStringLiteral("200"));
        QCOMPARE(view->txtSetup[2]->text(), QStringLiteral("202"));
        QCOMPARE(view->lblDisplay[0]->text(), QStringLiteral("377"));
        QCOMPARE(view->lblDisplay[1]->text(), QStringLiteral("1234"));
        // Controller memory holds other values for these fields, for example 206 in W1004 for
        // field 3. A read that strayed to a hidden tab would therefore replace the 43 expected
        // here.
        for (int i = 3; i < frmSetup::kFields; ++i)
            QCOMPARE(view->txtSetup[i]->text(), QString::number(40 + i));
    }

    void tabChangeEndsThePass()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        m_board->clearLog();
        runSteps(*view, 2); // the pass begins and reads W1092
        QCOMPARE(m_board->bytesRead(), (std::vector<int>{1092, 1093}));
        view->tbsSetup->setCurrentIndex(1);
        // The index range moves to the new tab at once, but the pass under way is only marked as
        // out of date. The next step uses up that mark, which is why a tab change in mid-pass
        // costs one step more.
        QCOMPARE(view->FirstIndex(), 3);
        QCOMPARE(view->LastIndex(), 12);
        QVERIFY(view->TabChanged());
        runSteps(*view, 1); // ends the pass without a read
        QCOMPARE(m_board->bytesRead().size(), std::size_t(2));
        runSteps(*view, 2); // a new pass on the Blow-off tab
        QCOMPARE(m_board->bytesRead(), (std::vector<int>{1092, 1093, 1004, 1005}));
        QVERIFY(!view->fraSetup[0]->isVisible());
        QVERIFY(view->fraSetup[1]->isVisible());
    }

    void machineTimingValues_data()
    {
        QTest::addColumn<int>("w180");
        QTest::addColumn<bool>("f119");
        QTest::addColumn<QString>("machine");

        // The position wraps at 360: 725 - 2 * 360 = 5, 720 gives 0, and 359 stays as it is. The
        // flag is varied as well because it alone decides whether the zero button is enabled.
        QTest::newRow("725 shows 5, resolver may be zeroed") << 725 << true << "5";
        QTest::newRow("359, F119 off") << 359 << false << "359";
        QTest::newRow("720 shows 0") << 720 << true << "0";
    }

    void machineTimingValues()
    {
        QFETCH(int, w180);
        QFETCH(bool, f119);
        QFETCH(QString, machine);
        m_board->memory.setWord(180, static_cast<std::uint16_t>(w180));
        m_board->memory.setFlag(119, f119);
        auto& ls = m_board->protocol.limitSwitch();
        // A scale of 360 with no offset makes the limit switch report its raw position unchanged,
        // so the label must read exactly 123.
        ls.setScaleFactor(360);
        ls.setOffset(0);
        ls.setRawPosition(123);
        QVERIFY(m_board->goOnline());
        auto view = openView();
        view->tbsSetup->setCurrentIndex(2);
        runSteps(*view, 1 + 6);
        QCOMPARE(view->lblDisplay[3]->text(), machine);
        QCOMPARE(view->lblDisplay[2]->text(), QStringLiteral("123"));
        QCOMPARE(view->cmdZeroResolver->isEnabled(), f119);
    }

    void offlineShowsTheDataSet_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("editing off") << false;
        QTest::newRow("editing on") << true;
    }

    void offlineShowsTheDataSet()
    {
        QFETCH(bool, editing);
        gOfflineEditing = editing;
        // Entry 130 belongs to field 8, as 130 - 122 = 8. The 600 and 0 expected for fields 0 and
        // 15 are starting values of the data set.
        gDataSet.Values[130] = 7;
        auto view = openView();
        QVERIFY(view->OfflineShown());
        QCOMPARE(view->txtSetup[0]->text(), QStringLiteral("600"));
        QCOMPARE(view->txtSetup[8]->text(), QStringLiteral("7"));
        QCOMPARE(view->txtSetup[15]->text(), QStringLiteral("0"));
        for (int i = 0; i < frmSetup::kFields; ++i) {
            QCOMPARE(view->txtSetup[i]->isEnabled(), editing);
            QCOMPARE(view->updSetup[i]->isEnabled(), editing);
        }
        // From here to the button checks the result does not depend on the editing switch: live
        // values have no source off line, so they show a dash, and the commands stay disabled even
        // when the fields can be edited.
        QVERIFY(!view->lblDescription[3]->isEnabled());
        QVERIFY(!view->lblDescription[4]->isEnabled());
        for (QLabel* label : view->lblDisplay) {
            QCOMPARE(label->text(), QStringLiteral("-"));
            QVERIFY(!label->isEnabled());
        }
        QVERIFY(!view->cmdZeroResolver->isEnabled());
        QVERIFY(!view->cmdQCTest[0]->isEnabled());
        QVERIFY(!view->cmdBadCanTest[1]->isEnabled());

        // A later change of the data set reaches the fields without a mode change.
        gDataSet.Values[122] = 650;
        runSteps(*view, 1);
        QCOMPARE(view->txtSetup[0]->text(), QStringLiteral("650"));

        // Typing needs enabled fields, so this part runs only in the editing row. Leaving the
        // field stores 700 in the data set and must send nothing over the link.
        if (editing) {
            typeInto(*view, 0, "700");
            QTest::keyClick(view->txtSetup[0], Qt::Key_Tab);
            QCOMPARE(gDataSet.Values[122], 700);
            QCOMPARE(m_board->bytesSent(), std::size_t(0));
        }
    }

    void editSwitchReappliesTheOfflinePresentation()
    {
        gOfflineEditing = true;
        auto view = openView();
        QVERIFY(view->txtSetup[5]->isEnabled());
        // Text that is not a number would bring up a message if the field were left in the normal
        // way, so an empty prompt list below shows that no such check ran.
        typeInto(*view, 5, "abc");
        QVERIFY(view->setupFields[5]->Editing());

        // Disabling the field being edited is not the user leaving it: no
        // message, nothing stored, and the data set is shown again.
        gOfflineEditing = false;
        runSteps(*view, 1);
        QVERIFY(!view->setupFields[5]->Editing());
        QVERIFY(!view->txtSetup[5]->isEnabled());
        // OfflineEditSeen() holds the switch setting the view last applied. It follows
        // gOfflineEditing only when a step runs, hence the step after each change of the switch.
        QVERIFY(!view->OfflineEditSeen());
        QVERIFY(m_board->prompter.prompts.empty());
        QCOMPARE(gDataSet.Values[127], 12);
        QCOMPARE(view->txtSetup[5]->text(), QStringLiteral("12"));

        gOfflineEditing = true;
        runSteps(*view, 1);
        QVERIFY(view->txtSetup[5]->isEnabled());
        QVERIFY(view->OfflineEditSeen());
    }

    void modeChangeKeepsTheTextBeingTyped_data()
    {
        QTest::addColumn<bool>("startOnline");
        QTest::newRow("on line, then off line") << true;
        QTest::newRow("off line, then on line") << false;
    }

    // With off-line editing on the fields stay enabled across a change of mode:
    // the field being typed in keeps its text and its edit, from a new snapshot;
    // leaving it commits in the new mode. The other fields show the new mode.
    void modeChangeKeepsTheTextBeingTyped()
    {
        QFETCH(bool, startOnline);
        gOfflineEditing = true;
        setWords(300);
        if (startOnline)
            QVERIFY(m_board->goOnline());
        auto view = openView();
        runSteps(*view, 1 + 5);
        typeInto(*view, 0, "77");
        QVERIFY(view->setupFields[0]->Editing());

        // Going off line takes both actions: the mode flag is cleared and the port is closed. The
        // view is not told; it finds the change in its next step.
        if (startOnline) {
            m_board->link.OnlineMode = false;
            m_board->link.CloseRSComm();
        } else {
            QVERIFY(m_board->goOnline());
        }
        // Enough for either direction: one step for the mode change, one to begin a pass and five
        // reads. When the new mode is off line the later steps have nothing to read.
        runSteps(*view, 1 + 1 + 5);
        QCOMPARE(view->OnlineShown(), !startOnline);
        QVERIFY(view->txtSetup[0]->hasFocus());
        QVERIFY(view->setupFields[0]->Editing());
        QCOMPARE(view->txtSetup[0]->text(), QStringLiteral("77"));
        // The snapshot is taken from the typed text, 77, and not from the value of the old or the
        // new mode.
        QCOMPARE(view->setupFields[0]->SavedValue(), 77);
        // Off line the field shows 1000 from the data set although 301 was read before: a pass
        // fills the fields but does not store into the data set.
        QCOMPARE(view->txtSetup[1]->text(), startOnline ? QStringLiteral("1000") : QStringLiteral("301"));

        QTest::keyClick(view->txtSetup[0], Qt::Key_Tab);
        QCOMPARE(gDataSet.Values[122], 77);
        // The commit follows the mode at the time of leaving. Now off line, the controller keeps
        // its 300; now on line, it receives 77. The data set gets 77 both ways.
        QCOMPARE(int(m_board->memory.word(1092)), startOnline ? 300 : 77);
        QVERIFY(m_board->prompter.prompts.empty());
    }

    void field2CaptionStandsOnTwoLines()
    {
        auto view = openView();
        QLabel* caption = view->lblDescription[2];
        QCOMPARE(caption->text(), QStringLiteral("Applicator &Roll Speed Calibrate: (Roll RPM at 10VDC) "));
        const int line = caption->fontMetrics().lineSpacing();
        // The upper bound matters as much as the lower: a height of three lines or more would mean
        // the caption wrapped once too often. Label 0 below is the one-line counterpart.
        QVERIFY2(caption->height() >= 2 * line && caption->height() < 3 * line,
                 qPrintable(QString("height %1, line %2").arg(caption->height()).arg(line)));
        QCOMPARE(view->lblDescription[0]->height() < 2 * line, true);
    }

    // What assistive technology reads: a field by its caption, a value label by
    // the value it shows, its caption being the frame or the label beside it.
    void accessibleNames()
    {
        m_board->memory.setWord(526, 377);
        m_board->memory.setWord(180, 725);
        QVERIFY(m_board->goOnline());
        auto view = openView();
        runSteps(*view, 1 + 5);
        view->tbsSetup->setCurrentIndex(2);
        // The first pass has run to its end, so this tab change costs no extra step: one to begin
        // and six reads. W180 is read last, so label 3 would not yet show 5 with a step fewer.
        runSteps(*view, 1 + 6);
        auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        QCOMPARE(name(view->lblDisplay[0]), QStringLiteral("377"));
        QCOMPARE(name(view->lblDisplay[3]), QStringLiteral("5"));
        QStringList labelledBy;
        // Each relation pairs another object with flags for its role. The Label flag picks out the
        // objects that caption this value.
        for (const auto& relation : QAccessible::queryAccessibleInterface(view->lblDisplay[0])->relations())
            if (relation.second & QAccessible::Label)
                labelledBy << relation.first->text(QAccessible::Name);
        QVERIFY2(labelledBy.contains(QStringLiteral("Applicator No.1 Roll Speed (RPM):")),
                 qPrintable(labelledBy.join(QStringLiteral(" | "))));
        QCOMPARE(QAccessible::queryAccessibleInterface(view->lblDisplay[3])->parent()->text(QAccessible::Name),
                 QStringLiteral("Machine Position"));

        QCOMPARE(name(view->txtSetup[0]), QStringLiteral("Canfeed Enable Low Speed:"));
        QCOMPARE(name(view->txtSetup[8]), QStringLiteral("Q.C. Can Blow-off Port Shift Offset:"));
        QCOMPARE(name(view->txtSetup[9]), QStringLiteral("Bad Can Blow-off Solenoid: ON (msec)"));
        QCOMPARE(name(view->txtSetup[12]), QStringLiteral("Q.C. Blow-off Solenoid: OFF (msec)"));
        QCOMPARE(name(view->txtSetup[13]), QStringLiteral("Bad Can Blow-off \"ON\" Position (degrees):"));
        QCOMPARE(name(view->txtSetup[14]), QStringLiteral("Q.C. Blow-off \"ON\" Position (degrees):"));
        QCOMPARE(name(view->txtSetup[15]), QStringLiteral("Can Gate Timing \"ON\" Position (degrees):"));
    }

    void spindleOffsetMaxFollowsTheSpindleCount_data()
    {
        QTest::addColumn<int>("spindles");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("24 spindles refuse 30") << 24 << false;
        QTest::newRow("36 spindles take 30") << 36 << true;
    }

    // The limit is 24 up to 24 spindles and 36 above that. A value of 30 read from the controller
    // is shown either way; the limit is applied when the user leaves the field.
    void spindleOffsetMaxFollowsTheSpindleCount()
    {
        QFETCH(int, spindles);
        QFETCH(bool, accepted);
        gNumSpindles = static_cast<std::int16_t>(spindles);
        m_board->memory.setByte(1010, 30);
        QVERIFY(m_board->goOnline());
        auto view = openView();
        view->tbsSetup->setCurrentIndex(1);
        runSteps(*view, 1 + 10);
        QCOMPARE(view->txtSetup[8]->text(), QStringLiteral("30"));
        QCOMPARE(view->updSetup[8]->maximum(), spindles > 24 ? 36 : 24);

        // Entering and leaving without typing is enough to run the check. With 24 spindles 30 is
        // refused, focus stays and entry 130 keeps its starting 1; with 36 it is accepted and
        // stored.
        QTest::mouseClick(view->txtSetup[8], Qt::LeftButton);
        QTest::keyClick(view->txtSetup[8], Qt::Key_Tab);
        if (accepted) {
            QVERIFY(m_board->prompter.prompts.empty());
            QCOMPARE(gDataSet.Values[130], 30);
        } else {
            QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
            QCOMPARE(m_board->prompter.prompts[0].title, std::string("Set-up"));
            QCOMPARE(m_board->prompter.prompts[0].text, std::string("Only a Number Between 1 and 24 can be Entered"));
            QVERIFY(view->txtSetup[8]->hasFocus());
            QCOMPARE(gDataSet.Values[130], 1);
        }
    }

    void acceptedEntryReachesTheBoardAsItsRoundedNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("exponent") << "1e2" << 100;
        QTest::newRow("blanks") << " 42 " << 42;
        QTest::newRow("plain") << "380" << 380;
    }

    // The board and the data set get the same number, as decimal digits; the
    // link never sees the typed text (2.5 would arrive as 25, 1e2 be refused).
    void acceptedEntryReachesTheBoardAsItsRoundedNumber()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QVERIFY(m_board->goOnline());
        auto view = openView();
        runSteps(*view, 1 + 5);
        m_board->clearLog();
        typeInto(*view, 2, typed);
        QTest::keyClick(view->txtSetup[2], Qt::Key_Tab);
        QVERIFY(m_board->prompter.prompts.empty());
        QCOMPARE(int(m_board->memory.word(1096)), stored);
        QCOMPARE(gDataSet.Values[124], stored);
        // Only entries at address 1096 are counted, so the second byte of the word, at 1097, does
        // not count as another write.
        int writes = 0;
        for (const auto& a : m_board->accesses())
            writes += a.kind == 'W' && a.address == 1096;
        QCOMPARE(writes, 2); // checked before leaving and again after focus has gone
    }

    // The registers hold whole numbers: a fraction is refused with a message that
    // says so, and nothing reaches the board or the data set.
    void fractionIsRefusedAndNothingWritten()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        runSteps(*view, 1 + 5);
        const int before = gDataSet.Values[122];
        const auto word = m_board->memory.word(1092);
        m_board->clearLog();
        typeInto(*view, 0, QStringLiteral("12.5"));
        QTest::keyClick(view->txtSetup[0], Qt::Key_Tab);
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(m_board->prompter.prompts[0].title, std::string("Set-up"));
        QCOMPARE(m_board->prompter.prompts[0].text,
                 std::string("Only a Whole Number Between 0 and 1999 can be Entered"));
        // Looks for write entries as well as comparing the word, because a write of the value
        // already there would leave memory unchanged.
        for (const auto& a : m_board->accesses())
            QVERIFY(a.kind != 'W');
        QCOMPARE(m_board->memory.word(1092), word);
        QCOMPARE(gDataSet.Values[122], before);
        QVERIFY(view->txtSetup[0]->hasFocus());
    }

    // The controller values change while field 0 is being edited. The pass must leave the typed 77
    // alone and still bring the new 301 into field 1 beside it.
    void refreshLeavesTheFieldBeingEdited()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        typeInto(*view, 0, "77");
        setWords(300);
        runSteps(*view, 1 + 5);
        QCOMPARE(view->txtSetup[0]->text(), QStringLiteral("77"));
        QCOMPARE(view->txtSetup[1]->text(), QStringLiteral("301"));
    }

    // An arrow click needs no leaving of the field to take effect: the one click takes 1000 to
    // 1001 in the controller and in the data set, and focus goes to the view's default button.
    void arrowsWriteAtOnce()
    {
        QVERIFY(m_board->goOnline());
        m_board->memory.setWord(1094, 1000);
        auto view = openView();
        runSteps(*view, 1 + 5);
        QTest::mouseClick(view->updSetup[1]->upButton(), Qt::LeftButton);
        QCOMPARE(int(m_board->memory.word(1094)), 1001);
        QCOMPARE(gDataSet.Values[123], 1001);
        QVERIFY(view->cmdDefault()->hasFocus());
    }

    // A held arrow repeats while the write of its step shows the link's box;
    // those repeats must not step the field and the data set past what the
    // controller was sent, and the arrow must stop repeating.
    void arrowHeldThroughALinkBoxDoesNotRunAhead()
    {
        QVERIFY(m_board->goOnline());
        m_board->memory.setWord(1094, 1000);
        auto view = openView();
        runSteps(*view, 1 + 5);
        QToolButton* up = view->updSetup[1]->upButton();
        // With no reply from the controller the write of the step ends in the link's box, which is
        // answered with Cancel. That keeps the link busy while the hook below runs.
        m_board->protocol.faults().silent = true;
        m_board->prompter.answerNext(kolven::Answer::Cancel);
        // Starts as true so that the last check also fails if the hook never runs or leaves early
        // at its Busy() check.
        bool downAfterRepeat = true;
        m_board->prompter.during = [&](const kolven::test::Prompt&) {
            QVERIFY(m_board->link.Busy());
            up->setDown(true);
            emit up->clicked(false); // the auto-repeat of the held arrow
            downAfterRepeat = up->isDown();
        };
        QTest::mouseClick(up, Qt::LeftButton);
        // The hook holds references to locals of this test, so it is removed before they go out of
        // scope.
        m_board->prompter.during = {};
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
        // The real click took 1000 to 1001. Had the repeat inside the box been acted on, the field
        // and the data set would stand at 1002.
        QCOMPARE(view->txtSetup[1]->text(), QStringLiteral("1001"));
        QCOMPARE(gDataSet.Values[123], 1001);
        QVERIFY(!downAfterRepeat);
    }

    // Checks which controller locations the test buttons set. The Blow-off tab is brought up first
    // so that the clicks land on visible buttons.
    void commands()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        view->tbsSetup->setCurrentIndex(1);
        QTest::mouseClick(view->cmdQCTest[0], Qt::LeftButton);
        QCOMPARE(int(m_board->memory.byte(2088)), 1);
        QVERIFY(m_board->memory.flag(825));
        QVERIFY(m_board->memory.flag(102));
        QTest::mouseClick(view->cmdBadCanTest[0], Qt::LeftButton);
        QVERIFY(m_board->memory.flag(830));
    }

    void zeroResolverAsksFirst_data()
    {
        QTest::addColumn<kolven::Answer>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("Yes") << kolven::Answer::Yes << true;
        QTest::newRow("No") << kolven::Answer::No << false;
        QTest::newRow("Cancel") << kolven::Answer::Cancel << false;
    }

    void zeroResolverAsksFirst()
    {
        QFETCH(kolven::Answer, answer);
        QFETCH(bool, written);
        QVERIFY(m_board->goOnline());
        // The zero button depends on flag 119, which the view learns of from a pass over the
        // Machine Timing tab. Without the seven steps below the button could not be relied on to
        // be enabled for the click.
        m_board->memory.setFlag(119, true);
        auto view = openView();
        view->tbsSetup->setCurrentIndex(2);
        runSteps(*view, 1 + 6);
        QVERIFY(view->cmdZeroResolver->isEnabled());
        m_board->prompter.answerNext(answer);
        QTest::mouseClick(view->cmdZeroResolver, Qt::LeftButton);
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
        const auto& box = m_board->prompter.prompts[0];
        QCOMPARE(box.title, std::string("Zero Resolver"));
        QCOMPARE(box.text, std::string("You are about change the Resolver offset.\r\n\r\nDo you wish to continue?"));
        QVERIFY(box.buttons == kolven::Buttons::YesNoCancel);
        QVERIFY(box.icon == kolven::Icon::Question);
        // Only Yes sets flag 831; No and Cancel both leave it clear.
        QCOMPARE(m_board->memory.flag(831), written);
    }

    void faultTakesTheApplicationOffline()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        runSteps(*view, 1 + 5);
        m_board->protocol.faults().silent = true;
        m_board->prompter.answerNext(kolven::Answer::Cancel);
        // One step begins a new pass and the next makes the read that gets no reply. That only
        // sets CommError; the switch to off line comes in the step after.
        runSteps(*view, 1 + 1);
        QVERIFY(m_board->link.CommError);
        runSteps(*view, 1);
        QVERIFY(!m_board->link.OnlineMode);
        QCOMPARE(m_board->applyOnlineModeCalls, 1);
        QVERIFY(view->OfflineShown());
        QCOMPARE(view->lblDisplay[0]->text(), QStringLiteral("-"));
        // The field is back to the data set's 600, since the values read on line were never stored
        // there.
        QCOMPARE(view->txtSetup[0]->text(), QStringLiteral("600"));

        // The fault stays set while off line: the view neither repeats the
        // switch nor steps faster than an idle off-line view.
        runSteps(*view, 5);
        QVERIFY(m_board->link.CommError);
        QCOMPARE(m_board->applyOnlineModeCalls, 1);
        QCOMPARE(view->refreshTimer()->interval(), 100);

        // Found on line with the fault still set: every pass would end at its
        // first read and the next start at once, so it goes off line again.
        m_board->link.OnlineMode = true;
        runSteps(*view, 3);
        QVERIFY(!m_board->link.OnlineMode);
        QCOMPARE(m_board->applyOnlineModeCalls, 2);
        QVERIFY(view->OfflineShown());
        QCOMPARE(view->refreshTimer()->interval(), 100);
    }

    void modalDialogPausesTheRefresh()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        // Shown with show() and not exec(), so the test keeps control and can run refresh steps
        // while the dialog is modal.
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QApplication::activeModalWidget());
        m_board->clearLog();
        runSteps(*view, 3);
        QCOMPARE(m_board->bytesSent(), std::size_t(0));
        dialog.close();
        // The pass had not begun while the dialog was up, so it starts from the beginning: one
        // step to begin and one to read W1092.
        runSteps(*view, 2);
        QCOMPARE(m_board->bytesRead(), (std::vector<int>{1092, 1093}));
    }

    void closingEndsTheRefresh()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        QVERIFY(view->RefreshActive());
        // 9999 is above the field's limit of 1999 and would bring up a message if the field were
        // left. Closing must drop the edit without that check.
        typeInto(*view, 0, "9999");
        view->close();
        QVERIFY(!view->RefreshActive());
        QVERIFY(!view->setupFields[0]->Editing());
        QVERIFY(m_board->prompter.prompts.empty());
        m_board->clearLog();
        // Calls the step directly, as a late timer event might, to show that a closed view sends
        // nothing even then.
        view->runRefreshStep();
        QCOMPARE(m_board->bytesSent(), std::size_t(0));
    }
};

// The test class is declared in a source file, so the moc output must be included below it;
// otherwise its meta-object would not be defined and the slots could not be run.
KOLVEN_QTEST_MAIN(TestFrmSetup)
#include "tst_frmsetup.moc"
