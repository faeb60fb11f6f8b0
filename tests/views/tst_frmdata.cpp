/*
 * Drives the Shift Data view with simulated clicks, keys and refresh steps, and compares its
 * labels with the memory of a test board and with the global data set. loadBoard gives the data
 * registers known values before the board goes on line, and readState turns a range of labels into
 * a string, so one comparison shows which registers have been read. A typical test changes the
 * memory, runs steps and then looks at the labels. The globals gDataSet, gOfflineEditing and
 * gNumSpindles are inputs too, and tests set them directly.
 */
#include "QtTestMain.h"
#include "support/ViewSteps.h"
#include "support/ViewsTestBoard.h"

#include "shell/core/AppState.h"
#include "views/EntryField.h"
#include "views/ShiftDataHoldButton.h"
#include "views/UpDown.h"
#include "views/frmData.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <memory>

using namespace kolven::views;

namespace {

// A value for every data index that no other index shares, so a label shows which register it came from.
std::int64_t boardValue(int k)
{
    // The kind sets the size of the number: 7 for a byte, 101 for word index 1, 1037000 for
    // double-word index 37. None of them is 0, so a label that still shows its design "0" can't
    // pass for one that has been read.
    const auto& e = kShiftDataTable[static_cast<std::size_t>(k)];
    return e.kind == 'B' ? 7 : e.kind == 'W' ? 100 + k : 1000000 + 1000 * k;
}

void loadBoard(kolven::board::BoardMemory& memory)
{
    // Each value is written with the width of its register. A kind other than 'B' or 'W' counts as
    // a double word, here as in boardValue; the two must agree, or labels would be compared with
    // numbers that were never stored.
    for (int k = 0; k < kShiftDataCount; ++k) {
        const auto& e = kShiftDataTable[static_cast<std::size_t>(k)];
        const auto at = static_cast<std::uint16_t>(e.byteAddress);
        if (e.kind == 'B')
            memory.setByte(at, static_cast<std::uint8_t>(boardValue(k)));
        else if (e.kind == 'W')
            memory.setWord(at, static_cast<std::uint16_t>(boardValue(k)));
        else
            memory.setDword(at, static_cast<std::uint32_t>(boardValue(k)));
    }
}

QString shown(std::int64_t value)
{
    // Formats through the default locale, which may group digits, so 1037000 can come out as
    // 1,037,000. Numbers below 1000 have nothing to group, which is why some tests compare those
    // with plain literals.
    return QLocale().toString(static_cast<qlonglong>(value));
}

// Which of the indices first..last show their board value ('1'), the design "0" ('0') or something else ('?').
QString readState(const frmData& view, int first, int last)
{
    // One character per index, so 0 to 36 give 37 characters. An expected string must be last -
    // first + 1 long, or it can never match.
    QString out;
    for (int k = first; k <= last; ++k) {
        const QString text = view.lblData[static_cast<std::size_t>(k)]->text();
        out += text == shown(boardValue(k)) ? '1' : text == "0" ? '0' : '?';
    }
    return out;
}

} // namespace

class TestFrmData : public QObject {
    Q_OBJECT

private:
    // Made anew by init and dropped by cleanup, which Qt Test calls around each test function and
    // each of its data rows, so memory contents, prompts and a pulled plug don't carry over. Views
    // are locals of the tests and are gone before cleanup runs.
    std::unique_ptr<ViewsTestBoard> m_board;

    // An on-line view whose first pass has shown every value of the first tab.
    std::unique_ptr<frmData> onlineView()
    {
        loadBoard(m_board->memory);
        // The trip offset's byte. 3 differs from the 0 that tests expect in an untouched data set,
        // so a field showing 3 has been read from the board.
        m_board->memory.setByte(1011, 3);
        // QVERIFY returns without a value and can't be used in a function that returns a pointer,
        // so failures come back as nullptr and the caller checks the view before using it.
        if (!m_board->goOnline())
            return nullptr;
        auto view = std::make_unique<frmData>();
        view->show();
        if (!runStepsUntil(*view, [&] { return readState(*view, 0, 36) == QString(37, '1'); }))
            return nullptr;
        return view;
    }

    // onlineView(), as the active window, so that focus moves as a user's would.
    std::unique_ptr<frmData> activeOnlineView()
    {
        auto view = onlineView();
        if (!view)
            return nullptr;
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view.get()))
            return nullptr;
        return view;
    }

    static void clickTab(frmData& view, int tab)
    {
        // Sends a click to the middle of the tab, so it goes through the tab bar's mouse handling;
        // setCurrentIndex, used by other tests, changes the tab without one.
        QTest::mouseClick(view.tbsData, Qt::LeftButton, {}, view.tbsData->tabRect(tab).center());
    }

private slots:
    void init() { m_board = std::make_unique<ViewsTestBoard>(); }
    void cleanup() { m_board.reset(); }

    void addressTable_data()
    {
        // The rows take the first and last word of each spindle block and the totals between.
        // Totals don't lie in index order: index 42 is D1112, below the D1116 of index 40. The
        // last shift repeats the current shift's layout 100 bytes higher, so W1194 becomes W1294.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("caption");
        QTest::newRow("tripped spindle") << 0 << "B599"
                                         << "Tripped Spindle:";
        QTest::newRow("trips #1") << 1 << "W1020"
                                  << "#1";
        QTest::newRow("trips #36") << 36 << "W1090"
                                   << "#36";
        QTest::newRow("37") << 37 << "D1100"
                            << "Total Good Cans:";
        QTest::newRow("38") << 38 << "D1104"
                            << "Total Blow-offs:";
        QTest::newRow("39") << 39 << "D1108"
                            << "Bad Can Blow-offs:";
        QTest::newRow("40") << 40 << "D1116"
                            << "Manual Blow-offs:";
        QTest::newRow("41") << 41 << "D1120"
                            << "Q.C. Blow-offs:";
        QTest::newRow("42") << 42 << "D1112"
                            << "Restart Blow-offs:";
        QTest::newRow("current #1") << 43 << "W1124"
                                    << "#1";
        QTest::newRow("current #36") << 78 << "W1194"
                                     << "#36";
        QTest::newRow("79") << 79 << "D1200"
                            << "Total Good Cans:";
        QTest::newRow("80") << 80 << "D1204"
                            << "Total Blow-offs:";
        QTest::newRow("81") << 81 << "D1208"
                            << "Bad Can Blow-offs:";
        QTest::newRow("82") << 82 << "D1216"
                            << "Manual Blow-offs:";
        QTest::newRow("83") << 83 << "D1220"
                            << "Q.C. Blow-offs:";
        QTest::newRow("84") << 84 << "D1212"
                            << "Restart Blow-offs:";
        QTest::newRow("last #1") << 85 << "W1224"
                                 << "#1";
        QTest::newRow("last #36") << 120 << "W1294"
                                  << "#36";
    }

    void addressTable()
    {
        QFETCH(int, index);
        QFETCH(QString, address);
        QFETCH(QString, caption);
        frmData view;
        // One tripped spindle, 36 trip counts, then 6 totals and 36 counts for each of the two
        // shifts: 1 + 36 + 2 * 42 = 121.
        QCOMPARE(static_cast<int>(view.addressTable().size()), 121);
        QCOMPARE(QString::fromStdString(view.addressTable()[static_cast<std::size_t>(index)]), address);
        QCOMPARE(view.lblDescription[static_cast<std::size_t>(index)]->text(), caption);
    }

    // Every word of a spindle block is two bytes above the one before, with no gaps.
    void spindleBlocksAreContiguous()
    {
        frmData view;
        for (int first : {1, 43, 85}) {
            // Drops the kind letter, so "W1020" gives 1020. With s = 35 the last address expected
            // of that block is 1020 + 70, that is "W1090".
            const int base = std::stoi(view.addressTable()[static_cast<std::size_t>(first)].substr(1));
            for (int s = 0; s < 36; ++s)
                QCOMPARE(QString::fromStdString(view.addressTable()[static_cast<std::size_t>(first + s)]),
                         QString("W%1").arg(base + 2 * s));
        }
    }

    void layout()
    {
        frmData view;
        QCOMPARE(view.windowTitle(), QString("Shift Data"));
        QCOMPARE(view.tbsData->count(), 3);
        QCOMPARE(view.tbsData->tabText(0), QString("&Trips Per Spindle"));
        QCOMPARE(view.tbsData->tabText(1), QString("&Current Shift"));
        QCOMPARE(view.tbsData->tabText(2), QString("&Last Shift"));
        QCOMPARE(view.cmdResetTrips->text(), QString("&Reset Trips"));
        QCOMPARE(view.cmdEndofShift->text(), QString("T&ransfer Data"));
        // The data indices run from 0 to 120, so 121 is one past them: the caption of the trip
        // offset field.
        QCOMPARE(view.lblDescription[121]->text(), QString("Spindle #1 Trip &Offset:"));
        QCOMPARE(view.txtSpindleTripOffset->text(), QString("0"));
        for (int k = 0; k < kShiftDataCount; ++k)
            QVERIFY(view.fraData[static_cast<std::size_t>(shiftDataTabOf(k))]->isAncestorOf(
                view.lblData[static_cast<std::size_t>(k)]));
    }

    void tabsReadOnlyTheirOwnRange()
    {
        // The tabs own the ranges 0 to 36, 37 to 78 and 79 to 120. They are visited in the order
        // first, last, current, so the middle range staying at '0' shows that the last tab's
        // refresh doesn't run through it.
        auto view = onlineView();
        QVERIFY(view);
        QCOMPARE(view->txtSpindleTripOffset->text(), QString("3"));
        // The tripped spindle is shown, never stored where the data set keeps the trip offset.
        QCOMPARE(gDataSet.Values[0], 0);
        runSteps(*view, 200);
        QCOMPARE(readState(*view, 37, 120), QString(84, '0'));

        // Written with no step between it and the tab change, so no pass of the first tab can pick
        // it up. #1 goes on showing 101 as long as the last tab's refresh keeps to its own range.
        m_board->memory.setWord(1020, 55);
        view->tbsData->setCurrentIndex(2);
        QCOMPARE(view->FirstIndex(), 79);
        QCOMPARE(view->LastIndex(), 120);
        QVERIFY(runStepsUntil(*view, [&] { return readState(*view, 79, 120) == QString(42, '1'); }));
        runSteps(*view, 200);
        QCOMPARE(readState(*view, 37, 78), QString(42, '0'));
        QCOMPARE(readState(*view, 0, 36), QString(37, '1')); // #1 keeps its old caption, not 55

        view->tbsData->setCurrentIndex(1);
        QVERIFY(runStepsUntil(*view, [&] { return readState(*view, 37, 78) == QString(42, '1'); }));
        QCOMPARE(view->lblData[37]->text(), shown(1037000));
        QCOMPARE(view->lblData[1]->text(), shown(101));
    }

    void tripOffsetLeftAloneWhileEditing()
    {
        auto view = onlineView();
        QVERIFY(view);
        QLineEdit* text = view->txtSpindleTripOffset->textField();
        QTest::mouseClick(text, Qt::LeftButton);
        QVERIFY(view->txtSpindleTripOffset->Editing());
        QTest::keyClicks(text, "12");
        // The board changes under the open edit. The refresh must leave the typed 12 alone, and
        // the check then writes it over the 9.
        m_board->memory.setByte(1011, 9);
        runSteps(*view, 120);
        QCOMPARE(text->text(), QString("12"));
        QVERIFY(view->txtSpindleTripOffset->checkBeforeLeaving());
        QCOMPARE(int(m_board->memory.byte(1011)), 12);
        // Once the edit has ended, the field follows the board again. Without this second change,
        // 12 on both sides would hide a refresh that had stopped for good.
        m_board->memory.setByte(1011, 9);
        QVERIFY(runStepsUntil(*view, [&] { return text->text() == "9"; }));
    }

    // The arrows end the edit: the refresh shows the board's value again, and a
    // later click and Tab writes that value, not the one the arrow wrote.
    void arrowsEndTheTripOffsetEdit()
    {
        auto view = activeOnlineView();
        QVERIFY(view);
        QLineEdit* text = view->txtSpindleTripOffset->textField();
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::mouseClick(view->txtSpindleTripOffset->upDown()->upButton(), Qt::LeftButton);
        QCOMPARE(int(m_board->memory.byte(1011)), 4);
        QVERIFY(view->cmdDefault()->hasFocus());
        QVERIFY(!view->txtSpindleTripOffset->Editing());

        m_board->memory.setByte(1011, 9);
        QVERIFY(runStepsUntil(*view, [&] { return text->text() == "9"; }));
        // A click and a Tab with nothing typed still commit what the field shows. That must be the
        // 9 just read; a leftover 4 would undo the board's change and also reach the data set.
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClick(text, Qt::Key_Tab);
        QCOMPARE(int(m_board->memory.byte(1011)), 9);
        QCOMPARE(gDataSet.Values[0], 9);
    }

    void presentationTakingTheFocusEndsTheEdit_data()
    {
        QTest::addColumn<bool>("fault");
        QTest::newRow("off-line editing switched off") << false;
        QTest::newRow("a fault takes the view off line") << true;
    }

    // The field being typed in is disabled by the new presentation: its edit
    // ends unchecked and uncommitted, and it shows the data set, not the typing.
    void presentationTakingTheFocusEndsTheEdit()
    {
        QFETCH(bool, fault);
        // 5 is neither the board's 3 nor the typed 17, so the text at the end tells its source.
        // Reading the board doesn't store the offset in the data set, so the 5 lasts through the
        // on-line case too.
        gDataSet.Values[0] = 5;
        std::unique_ptr<frmData> view;
        if (fault) {
            view = activeOnlineView();
            QVERIFY(view);
        } else {
            // Without goOnline the view is off line, where the field is enabled only while this
            // switch is on.
            gOfflineEditing = true;
            view = openDrivenByTest<frmData>(900, 520);
            runSteps(*view, 1);
            QVERIFY(view->txtSpindleTripOffset->isEnabled());
        }
        QLineEdit* text = view->txtSpindleTripOffset->textField();
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClicks(text, "17");
        QVERIFY(view->txtSpindleTripOffset->Editing());

        if (fault)
            m_board->port.unplug();
        else
            gOfflineEditing = false;
        QVERIFY(runStepsUntil(*view, [&] { return view->OfflineShown() && !text->isEnabled(); }));
        runSteps(*view, 2);
        QVERIFY(!view->txtSpindleTripOffset->Editing());
        QCOMPARE(text->text(), QStringLiteral("5"));
        QCOMPARE(gDataSet.Values[0], 5);
        // A prompt with the field's title would mean that 17 had been checked. Only that title is
        // ruled out, so a box about the lost link doesn't fail the test.
        for (const auto& box : m_board->prompter.prompts)
            QVERIFY(box.title != "Spindle #1 Trip Offset:");
    }

    // A click on a tab checks the field first, as leaving it any other way does;
    // a refused number keeps the tab and the focus.
    void tabClickChecksTheFieldFirst()
    {
        auto view = activeOnlineView();
        QVERIFY(view);
        QLineEdit* text = view->txtSpindleTripOffset->textField();
        QTest::mouseClick(text, Qt::LeftButton);
        // 99 is above both limits, 23 and 35, so it is refused whatever the number of spindles.
        QTest::keyClicks(text, "99");
        clickTab(*view, 1);
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(m_board->prompter.prompts[0].title), QString("Spindle #1 Trip Offset:"));
        QCOMPARE(view->tbsData->currentIndex(), 0);
        QVERIFY(view->fraData[0]->isVisible());
        QVERIFY(text->hasFocus());
        QCOMPARE(text->text(), QString("3"));
        QCOMPARE(int(m_board->memory.byte(1011)), 3);

        // The restored 3 is left selected: typing 5 replaces it instead of adding a digit. The
        // prompt count stays at 1 because 5 is accepted, and the tab click now goes through.
        QTest::keyClicks(text, "5");
        clickTab(*view, 1);
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(view->tbsData->currentIndex(), 1);
        QVERIFY(view->fraData[1]->isVisible());
        QVERIFY(!view->fraData[0]->isVisible());
        QCOMPARE(int(m_board->memory.byte(1011)), 5);
    }

    void heldCommandKeepsItsValueUntilRelease_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<int>("byteAddress");
        QTest::addColumn<int>("bit");
        QTest::newRow("reset trips, left") << 0 << "cmdResetTrips" << int(Qt::LeftButton) << 1016 << 0;
        QTest::newRow("reset trips, right") << 0 << "cmdResetTrips" << int(Qt::RightButton) << 1016 << 0;
        // Bit 137 is counted from byte 32: 137 / 8 = 17 and 137 % 8 = 1, so the command is bit 1
        // of byte 49.
        QTest::newRow("transfer data, middle")
            << 1 << "cmdEndofShift" << int(Qt::MiddleButton) << 32 + 137 / 8 << 137 % 8;
    }

    void heldCommandKeepsItsValueUntilRelease()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(int, mouseButton);
        QFETCH(int, byteAddress);
        QFETCH(int, bit);
        auto view = onlineView();
        QVERIFY(view);
        view->tbsData->setCurrentIndex(tab);
        auto* command = view->findChild<ShiftDataHoldButton*>(button);
        QVERIFY(command);
        m_board->prompter.whenUnscripted(kolven::Buttons::YesNo, kolven::Answer::Yes); // Transfer Data asks first
        const auto at = static_cast<std::uint16_t>(byteAddress);
        // 0xA0 has bits 5 and 7 set and bits 0 and 1 clear. The press makes it 0xA1 or 0xA2, and
        // the release has to bring back exactly 0xA0.
        m_board->memory.setByte(at, 0xA0); // the other bits of the byte must survive
        QTest::mousePress(command, Qt::MouseButton(mouseButton));
        QCOMPARE(m_board->memory.bit(at, bit), true);
        runSteps(*view, 150); // the refresh goes on reading while the button is held
        QCOMPARE(m_board->memory.bit(at, bit), true);
        QTest::mouseRelease(command, Qt::MouseButton(mouseButton));
        QCOMPARE(m_board->memory.bit(at, bit), false);
        QCOMPARE(int(m_board->memory.byte(at)), 0xA0);
    }

    // Transfer Data replaces the last shift's counts: it asks first, No by default,
    // and No writes nothing, neither at the press nor at the release.
    void transferDataAsksFirst()
    {
        auto view = onlineView();
        QVERIFY(view);
        view->tbsData->setCurrentIndex(1);
        const std::uint16_t at = 32 + 137 / 8;
        int writes = 0;
        // Counts host writes to any address. Checking the command bit alone would miss a release
        // that wrote a needless 0.
        m_board->memory.setHostWriteObserver([&](std::uint16_t, std::uint8_t) { ++writes; });
        m_board->prompter.answerNext(kolven::Answer::No);
        QTest::mousePress(view->cmdEndofShift, Qt::LeftButton);
        QTest::mouseRelease(view->cmdEndofShift, Qt::LeftButton);
        QCOMPARE(writes, 0);
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
        const auto& box = m_board->prompter.prompts[0];
        QCOMPARE(box.title, std::string("Transfer Data"));
        QCOMPARE(box.text, std::string("End the current shift now? The last shift's counts will be replaced."));
        QCOMPARE(box.buttons, kolven::Buttons::YesNo);
        QCOMPARE(box.icon, kolven::Icon::Question);
        QVERIFY(box.defaultNo);

        // The question comes with each press: this one adds a second prompt, and after Yes the bit
        // stays set until the release.
        m_board->prompter.answerNext(kolven::Answer::Yes);
        QTest::mousePress(view->cmdEndofShift, Qt::LeftButton);
        QCOMPARE(m_board->memory.bit(at, 137 % 8), true);
        QTest::mouseRelease(view->cmdEndofShift, Qt::LeftButton);
        QCOMPARE(m_board->memory.bit(at, 137 % 8), false);
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(2));
    }

    void closingTheViewReleasesAHeldCommand()
    {
        auto view = onlineView();
        QVERIFY(view);
        QTest::mousePress(view->cmdResetTrips, Qt::LeftButton);
        QCOMPARE(m_board->memory.bit(1016, 0), true);
        // No release event has been sent, so destroying the view has to clear the bit itself. The
        // board is still alive then, as cleanup runs later.
        view.reset(); // a view switch while the mouse is still down
        QCOMPARE(m_board->memory.bit(1016, 0), false);
    }

    // The link's box (a Retry) opens while the press is written; the release
    // made meanwhile is swallowed by the box, yet the command must not stay held.
    void releaseDuringABoxEndsTheCommand()
    {
        auto view = onlineView();
        QVERIFY(view);
        // The events go to the window, not to the button, because Qt holds back window input for a
        // modal dialog. A release sent straight to the widget would reach it in spite of the box.
        QWindow* window = view->windowHandle();
        QVERIFY(window);
        const QPoint at = view->cmdResetTrips->mapTo(view.get(), view->cmdResetTrips->rect().center());
        bool heldWhileBoxOpen = false;
        // Runs inside the press, before mousePress returns. The bit must already be set at this
        // point, which heldWhileBoxOpen records.
        connect(view->cmdResetTrips, &ShiftDataHoldButton::mousePressed, view.get(), [&] {
            QDialog box(view.get());
            box.setModal(true);
            box.show();
            // A failed QVERIFY leaves only the lambda. heldWhileBoxOpen then stays false, and the
            // check after the press fails as well.
            QVERIFY(QApplication::activeModalWidget() == &box);
            heldWhileBoxOpen = m_board->memory.bit(1016, 0);
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
            box.close();
        });
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QVERIFY(heldWhileBoxOpen);
        QCOMPARE(m_board->memory.bit(1016, 0), false);
        QVERIFY(!view->cmdResetTrips->isDown());
    }

    void keyboardDoesNotFireCommands()
    {
        auto view = onlineView();
        QVERIFY(view);
        int writes = 0;
        m_board->memory.setHostWriteObserver([&](std::uint16_t, std::uint8_t) { ++writes; });
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        view->cmdResetTrips->setFocus();
        // Space and Return go to the focused button. Alt+R is the shortcut in both captions,
        // "&Reset Trips" and "T&ransfer Data", so it is tried once on each tab.
        QTest::keyClick(view->cmdResetTrips, Qt::Key_Space);
        QTest::keyClick(view->cmdResetTrips, Qt::Key_Return);
        QTest::keyClick(view.get(), Qt::Key_R, Qt::AltModifier);
        view->tbsData->setCurrentIndex(1);
        view->cmdEndofShift->setFocus();
        QTest::keyClick(view->cmdEndofShift, Qt::Key_Space);
        QTest::keyClick(view.get(), Qt::Key_R, Qt::AltModifier);
        QCOMPARE(writes, 0);
    }

    void faultStopsTheCommandRelease()
    {
        auto view = onlineView();
        QVERIFY(view);
        QTest::mousePress(view->cmdResetTrips, Qt::LeftButton);
        QCOMPARE(m_board->memory.bit(1016, 0), true);
        m_board->port.unplug();
        runSteps(*view, 5);
        QVERIFY(!m_board->link.OnlineMode);
        // The link has left on-line mode by now, so the release writes nothing and the bit stays
        // set on the board.
        QTest::mouseRelease(view->cmdResetTrips, Qt::LeftButton);
        QCOMPARE(m_board->memory.bit(1016, 0), true);
        // The view has gone off line with the application.
        QCOMPARE(view->lblData[0]->text(), QString("-"));
        QVERIFY(!view->lblData[1]->isEnabled());
        QVERIFY(!view->cmdResetTrips->isEnabled());
    }

    void tripOffsetBounds_data()
    {
        QTest::addColumn<int>("spindles");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        // The limit is 23 for 24 spindles and 35 for 36. The rows try numbers at and just beyond
        // the edges, and a text that starts with a digit, which mustn't be taken as 4.
        const QString up23 = "Only a Number Between 0 and 23 can be Entered";
        const QString up35 = "Only a Number Between 0 and 35 can be Entered";
        QTest::newRow("24: 0") << 24 << "0"
                               << "";
        QTest::newRow("24: 23") << 24 << "23"
                                << "";
        QTest::newRow("24: 24") << 24 << "24" << up23;
        QTest::newRow("24: -1") << 24 << "-1" << up23;
        QTest::newRow("36: 35") << 36 << "35"
                                << "";
        QTest::newRow("36: 36") << 36 << "36" << up35;
        QTest::newRow("36: -1") << 36 << "-1" << up35;
        QTest::newRow("36: text") << 36 << "4x" << up35;
    }

    void tripOffsetBounds()
    {
        QFETCH(int, spindles);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        gNumSpindles = static_cast<std::int16_t>(spindles);
        auto view = onlineView();
        QVERIFY(view);
        // The expectation isn't the count minus one: 30 spindles would give 35 here, since
        // anything above 24 takes the larger limit.
        QCOMPARE(view->txtSpindleTripOffset->maximum(), spindles > 24 ? 35 : 23);
        QCOMPARE(view->txtSpindleTripOffset->upDown()->minimum(), 0);

        QLineEdit* text = view->txtSpindleTripOffset->textField();
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClicks(text, typed);
        const bool accepted = view->txtSpindleTripOffset->checkBeforeLeaving();
        QCOMPARE(accepted, refusal.isEmpty());
        if (accepted) {
            QCOMPARE(int(m_board->memory.byte(1011)), typed.toInt());
            QCOMPARE(gDataSet.Values[0], typed.toInt());
            QVERIFY(m_board->prompter.prompts.empty());
        } else {
            // A refusal writes nowhere: the board keeps 3 and the data set 0. The field goes back
            // to 3 and the edit stays open for another try.
            QCOMPARE(int(m_board->memory.byte(1011)), 3);
            QCOMPARE(gDataSet.Values[0], 0);
            QCOMPARE(static_cast<int>(m_board->prompter.prompts.size()), 1);
            QCOMPARE(QString::fromStdString(m_board->prompter.prompts[0].title), QString("Spindle #1 Trip Offset:"));
            QCOMPARE(QString::fromStdString(m_board->prompter.prompts[0].text), refusal);
            QCOMPARE(text->text(), QString("3"));
            QVERIFY(view->txtSpindleTripOffset->Editing());
        }
    }

    void offlineShowsTheDataSet()
    {
        // Multiples of 1001 differ for each index, so a label showing a neighbour's value is
        // caught: index 60 has 60060.
        for (int k = 0; k < kShiftDataCount; ++k)
            gDataSet.Values[static_cast<std::size_t>(k)] = 1001 * k;
        // Slot 0 holds the trip offset, not the tripped spindle. Off line the label at index 0
        // therefore has no stored value to show and gives "-", while the 5 appears in the offset
        // field.
        gDataSet.Values[0] = 5;
        frmData view;
        view.show();
        runSteps(view, 2);
        QCOMPARE(view.lblData[0]->text(), QString("-"));
        QVERIFY(!view.lblData[0]->isEnabled());
        for (int k = 1; k < kShiftDataCount; ++k) {
            QCOMPARE(view.lblData[static_cast<std::size_t>(k)]->text(), shown(1001 * k));
            QVERIFY(!view.lblData[static_cast<std::size_t>(k)]->isEnabled());
        }
        QCOMPARE(view.txtSpindleTripOffset->text(), QString("5"));
        QVERIFY(!view.txtSpindleTripOffset->isEnabled());
        QVERIFY(!view.cmdResetTrips->isEnabled());
        QVERIFY(!view.cmdEndofShift->isEnabled());

        gDataSet.Values[60] = 42;
        runSteps(view, 1);
        QCOMPARE(view.lblData[60]->text(), QString("42"));
    }

    void offlineEditingSwitchFollowed()
    {
        frmData view;
        view.show();
        runSteps(view, 2);
        QVERIFY(!view.fraSpindleTrip->isEnabled());
        // The switch opens the trip offset with its frame and caption. Reset Trips, the current
        // shift's frame and the read values stay disabled.
        gOfflineEditing = true;
        runSteps(view, 2);
        QVERIFY(view.fraSpindleTrip->isEnabled());
        QVERIFY(view.txtSpindleTripOffset->isEnabled());
        QVERIFY(view.lblDescription[121]->isEnabled());
        QVERIFY(!view.cmdResetTrips->isEnabled());
        QVERIFY(!view.lblData[0]->isEnabled());
        QVERIFY(!view.lblData[37]->isEnabled());
        QVERIFY(!view.fraCurrentShift->isEnabled());

        // An edit off line goes to the data set only.
        QLineEdit* text = view.txtSpindleTripOffset->textField();
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClicks(text, "17");
        QVERIFY(view.txtSpindleTripOffset->checkBeforeLeaving());
        QCOMPARE(gDataSet.Values[0], 17);

        // Turning the switch off disables the field but keeps the 17, which is now the data set's
        // own value.
        gOfflineEditing = false;
        runSteps(view, 2);
        QVERIFY(!view.txtSpindleTripOffset->isEnabled());
        QCOMPARE(view.txtSpindleTripOffset->text(), QString("17"));
    }
};

// The Q_OBJECT class is defined in this .cpp file, so its moc output has to be included after it.
KOLVEN_QTEST_MAIN(TestFrmData)
#include "tst_frmdata.moc"
