/*
 * Checks the I/O status view in two ways: by handing text straight to showReading, with no board
 * involved, and by running refresh steps against a test board that is on line, off line or
 * unplugged. A step number is a position in the view's address table. Steps 11 to 14 each spread a
 * word over the sixteen rows of a frame, while the earlier steps tested here fill a single label.
 * onOff turns a frame into sixteen characters in row order, so one comparison covers both its
 * texts and its colours.
 */
#include "QtTestMain.h"
#include "support/ViewSteps.h"
#include "support/ViewsTestBoard.h"

#include "views/IOStatusPalette.h"
#include "views/frmDisplayIO.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace kolven::views;

class TestFrmDisplayIO : public QObject {
    Q_OBJECT

private:
    static QColor colourOf(const QLabel* label)
    {
        // The Active group is named outright, so the colour set for the label is read even while
        // the label is disabled and painted from another group.
        return label->palette().color(QPalette::Active, QPalette::WindowText);
    }

    static QString onOff(const std::array<QLabel*, 16>& states)
    {
        QString bits;
        for (const auto* s : states) {
            // Text and colour must agree, or the row gives '?'. A state label starts with the
            // design text "OFF" in capitals while a reading writes "off", so '?' also marks a row
            // that no reading has reached.
            if (s->text() == "ON" && colourOf(s) == kIOStateOnColour)
                bits += '1';
            else if (s->text() == "off" && colourOf(s) == kIOStateOffColour)
                bits += '0';
            else
                bits += '?';
        }
        return bits;
    }

private slots:
    void readOrder()
    {
        frmDisplayIO view;
        // The position in this list is the step that showReading takes: F18 is step 0, W112 step 7
        // and W120 step 14. Tests below use the bare numbers, so a change of order has to be
        // carried over to them.
        const std::array<std::string, 15> expected{"F18",  "F17",  "W162", "W164", "B166", "B167", "W180", "W112",
                                                   "W184", "W186", "W188", "W170", "W100", "W110", "W120"};
        QCOMPARE(view.addressTable(), expected);
    }

    void captionsAndTips_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::newRow("IN0") << "lblk6296(0)"
                             << "IN0:"
                             << "Set Passcode";
        QTest::newRow("IN0 state") << "lblk6296State(0)"
                                   << "OFF"
                                   << "F18";
        QTest::newRow("POS") << "lblk6296(6)"
                             << "POS:"
                             << "Reslover Position";
        QTest::newRow("RPM state") << "lblk6296State(7)"
                                   << "0"
                                   << "W182";
        QTest::newRow("Offset") << "lblk6296(10)"
                                << "Offset:"
                                << "Resolver Offset";
        QTest::newRow("CH07") << "lblTmgChannel(7)"
                              << "CH07:"
                              << "1 Puls Per Can Timing";
        QTest::newRow("CH10") << "lblTmgChannel(8)"
                              << "CH10:"
                              << "spare";
        QTest::newRow("CH17 state") << "lblTmgChannelState(15)"
                                    << "OFF"
                                    << "B171.7";
        QTest::newRow("slot00 row 7") << "lblSlot00(7)"
                                      << "(B100.7)    7:"
                                      << "Manual blowoff (from PLC)";
        // Rows are numbered in octal within a word, so row 8 is captioned 10 and row 15 is 17. The
        // address moves on to the next byte at row 8: B100.7 is followed by B101.0.
        QTest::newRow("slot00 row 8") << "lblSlot00(8)"
                                      << "(B101.0)  10:"
                                      << "Select-A-Can (1)";
        QTest::newRow("slot00 state") << "lblSlot00State(8)"
                                      << "OFF"
                                      << "";
        QTest::newRow("slot01 row 15") << "lblSlot01(15)"
                                       << "(B111.7)  17:"
                                       << "Q.C. Can Blowoff Solenoid";
        QTest::newRow("slot02 row 1") << "lblSlot02(1)"
                                      << "(B120.1)    1:"
                                      << "'A' Trip Cam off Solenoid";
        QTest::newRow("slot02 row 15") << "lblSlot02(15)"
                                       << "(B121.7)  17:"
                                       << "spare";
    }

    void captionsAndTips()
    {
        QFETCH(QString, label);
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        frmDisplayIO view;
        auto* l = view.findChild<QLabel*>(label);
        QVERIFY2(l, qPrintable(label));
        QCOMPARE(l->text(), caption);
        QCOMPARE(l->toolTip(), tip);
    }

    // Each point shows its signal's name to its right, on the same line.
    void signalNamesBesidePoints()
    {
        frmDisplayIO view;
        view.resize(1400, 900);
        view.show();
        // The positions compared below come from the layout, so the window has to be shown and
        // exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto besides = [](const QLabel* state, const QLabel* name) {
            // x() and geometry() are relative to the parent, so comparing them makes sense only
            // for two labels with the same parent. Centres may differ by 2 pixels, which leaves
            // room for rounding and unequal heights.
            return name->isVisible() && name->parentWidget() == state->parentWidget() && name->x() > state->x() &&
                   qAbs(name->geometry().center().y() - state->geometry().center().y()) <= 2;
        };
        QCOMPARE(view.lblk6296Name[0]->text(), QStringLiteral("Set Passcode"));
        QVERIFY(besides(view.lblk6296State[0], view.lblk6296Name[0]));
        QCOMPARE(view.lblk6296Name[6]->text(), QStringLiteral("Reslover Position"));
        // The order here must match the first index of lblBitName: 0 for timing, 1 to 3 for the
        // slots. With f = 1 and r = 14 the name is "Can Check Blowoff".
        const std::array<const std::array<QLabel*, 16>*, 4> states = {&view.lblTmgChannelState, &view.lblSlot00State,
                                                                      &view.lblSlot01State, &view.lblSlot02State};
        const std::array<const std::array<QLabel*, 16>*, 4> captions = {&view.lblTmgChannel, &view.lblSlot00,
                                                                        &view.lblSlot01, &view.lblSlot02};
        for (std::size_t f = 0; f < 4; ++f) {
            for (std::size_t r = 0; r < 16; ++r) {
                const QLabel* name = view.lblBitName[f][r];
                // The visible name is checked against the tip of the caption in the same row, so
                // the two can't drift apart unnoticed.
                QCOMPARE(name->text(), (*captions[f])[r]->toolTip());
                QVERIFY2(besides((*states[f])[r], name), qPrintable(name->objectName()));
            }
        }
        QCOMPARE(view.lblBitName[1][14]->text(), QStringLiteral("Can Check Blowoff"));
        QCOMPARE(view.lblBitName[2][15]->text(), QStringLiteral("Q.C. Can Blowoff Solenoid"));
    }

    void frames()
    {
        frmDisplayIO view;
        QCOMPARE(view.windowTitle(), QString("I/O Status"));
        QStringList captions;
        for (auto* f : view.fraBMIO)
            captions << f->title();
        QCOMPARE(captions, QStringList({"K6290", "Timing", "Slot0-0", "Slot0-1", "Slot0-2"}));
    }

    void wordBits_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("bits"); // rows 0..15
        // The string starts with row 0 at the left, and row r shows bit r. 257 is 0x0101, so rows
        // 0 and 8 are on; 5 below has bits 0 and 2.
        QTest::newRow("W100 257") << 12 << "257"
                                  << "1000000010000000";
        QTest::newRow("W100 0") << 12 << "0"
                                << "0000000000000000";
        QTest::newRow("W110 32768") << 13 << "32768"
                                    << "0000000000000001";
        // A word may arrive signed: -32768 and 32768 are the same sixteen bits, 0x8000, and both
        // light row 15 alone.
        QTest::newRow("W110 -32768") << 13 << "-32768"
                                     << "0000000000000001";
        QTest::newRow("W120 65535") << 14 << "65535"
                                    << "1111111111111111";
        QTest::newRow("W170 5") << 11 << "5"
                                << "1010000000000000";
        // Text that isn't a number counts as 0 and turns the rows off, instead of leaving them as
        // they were.
        QTest::newRow("not a number") << 12 << "x7"
                                      << "0000000000000000";
    }

    void wordBits()
    {
        QFETCH(int, step);
        QFETCH(QString, value);
        QFETCH(QString, bits);
        frmDisplayIO view;
        view.showReading(step, value.toStdString());
        const std::array<std::array<QLabel*, 16>*, 4> frames{&view.lblTmgChannelState, &view.lblSlot00State,
                                                             &view.lblSlot01State, &view.lblSlot02State};
        // Step 11 fills frame 0 and step 14 frame 3. The other three frames must still give
        // sixteen '?', which shows that a reading touches no frame but its own.
        for (int f = 0; f < 4; ++f)
            QCOMPARE(onOff(*frames[f]), f == step - 11 ? bits : QString(16, QChar(u'?')));
    }

    void discreteInputs_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1") << "1"
                           << "ON";
        // Only the text "1" means on; a 2 is off although it isn't 0.
        QTest::newRow("2") << "2"
                           << "off";
        QTest::newRow("0") << "0"
                           << "off";
        QTest::newRow("text") << "on"
                              << "off";
    }

    void discreteInputs()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        frmDisplayIO view;
        view.showReading(0, value.toStdString());
        view.showReading(1, value.toStdString());
        for (auto* l : {view.lblk6296State[0], view.lblk6296State[1]}) {
            QCOMPARE(l->text(), shown);
            QCOMPARE(colourOf(l), shown == "ON" ? kIOStateOnColour : kIOStateOffColour);
        }
    }

    void valuesShownAsRead()
    {
        frmDisplayIO view;
        view.showReading(7, "1234");
        // The text goes into the label unparsed, so "abc" appears as it came, unlike in the bit
        // rows, where it would count as 0.
        view.showReading(2, "abc");
        QCOMPARE(view.lblk6296State[7]->text(), QString("1234"));
        QCOMPARE(view.lblk6296State[2]->text(), QString("abc"));
        QCOMPARE(colourOf(view.lblk6296State[7]), kIOStateOnColour);
    }

    void offlineShowsDashesDisabled()
    {
        ViewsTestBoard board;
        frmDisplayIO view;
        // Turns the slot00 rows on first, so the "-" found in them later must have replaced a
        // reading and not just the design text.
        view.showReading(12, "65535");
        view.show();
        runSteps(view, 3);
        for (auto* f : view.fraBMIO)
            QVERIFY(!f->isEnabled());
        for (auto* l : view.findChildren<QLabel*>()) {
            // Picks out the state labels by object name, as in "lblSlot00State(8)"; captions are
            // left out of the check.
            if (l->objectName().contains("State")) {
                QCOMPARE(l->text(), QString("-"));
                QVERIFY(!l->isEnabled());
                QCOMPARE(colourOf(l), kIOStateOnColour);
            }
        }
    }

    void onlineFromTheBoard()
    {
        ViewsTestBoard board;
        board.memory.setFlag(18, true);
        board.memory.setFlag(17, false);
        board.memory.setWord(162, 4321);
        board.memory.setByte(166, 200);
        board.memory.setWord(180, 725);
        board.memory.setWord(112, 1234);
        // W182 gets a number of its own, so the 1234 expected of row 7 can only have come from
        // W112.
        board.memory.setWord(182, 999);
        board.memory.setWord(170, 0x8001);
        board.memory.setWord(100, 257);
        board.memory.setWord(110, 32768);
        board.memory.setWord(120, 0x0F0F);
        QVERIFY(board.goOnline());
        frmDisplayIO view;
        view.show();
        // W120 is the last address in the read order, so when its first row no longer shows "-"
        // the pass has been through the addresses before it too.
        QVERIFY(runStepsUntil(view, [&] { return view.lblSlot02State[0]->text() != "-"; }));
        QCOMPARE(view.lblk6296State[0]->text(), QString("ON"));
        QCOMPARE(view.lblk6296State[1]->text(), QString("off"));
        QCOMPARE(view.lblk6296State[2]->text(), QString("4321"));
        QCOMPARE(view.lblk6296State[4]->text(), QString("200"));
        QCOMPARE(view.lblk6296State[6]->text(), QString("725"));
        QCOMPARE(view.lblk6296State[7]->text(), QString("1234")); // the RPM row reads W112
        QCOMPARE(onOff(view.lblTmgChannelState), QString("1000000000000001"));
        QCOMPARE(onOff(view.lblSlot00State), QString("1000000010000000"));
        QCOMPARE(onOff(view.lblSlot01State), QString("0000000000000001"));
        QCOMPARE(onOff(view.lblSlot02State), QString("1111000011110000"));
        for (auto* f : view.fraBMIO)
            QVERIFY(f->isEnabled());

        // One read per frame: a change of a word shows in all its rows in the next pass.
        board.memory.setWord(100, 0xFFFF);
        QVERIFY(runStepsUntil(view, [&] { return onOff(view.lblSlot00State) == QString(16, '1'); }));
    }

    void faultTakesTheViewOffline()
    {
        ViewsTestBoard board;
        QVERIFY(board.goOnline());
        frmDisplayIO view;
        view.show();
        runSteps(view, 20);
        board.port.unplug();
        QVERIFY(runStepsUntil(
            view, [&] { return !view.fraBMIO[0]->isEnabled(); }, 50));
        QVERIFY(!board.link.OnlineMode);
        // Looks at one single-value label and one bit row, since the two kinds are filled in
        // different ways.
        QCOMPARE(view.lblk6296State[7]->text(), QString("-"));
        QCOMPARE(view.lblSlot00State[3]->text(), QString("-"));
    }
};

KOLVEN_QTEST_MAIN(TestFrmDisplayIO)
#include "tst_frmdisplayio.moc"
