/*
 * Tests the main view against a test board, checking both what is displayed and what arrives in
 * the board's memory. Tests prepare memory or global values, go online where they need to, open
 * the view, and then click in it or advance it with runSteps. Traffic is judged from the board's
 * access log, so clearLog comes just before the action under test. A spindle, blanket or mandrel
 * blow-off writes its target number to B2088 and then sets F825 and F102, and that order is part
 * of what is checked.
 */
#include "QtTestMain.h"
#include "support/ViewSteps.h"
#include "support/ViewsTestBoard.h"
#include "tests/support/HostTraffic.h"

#include "shell/core/AppState.h"
#include "views/EntryField.h"
#include "views/UpDown.h"
#include "views/frmMain.h"

#include <QAccessible>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <memory>

class TestFrmMain : public QObject {
    Q_OBJECT

private:
    // Made anew in init and released in cleanup, which QtTest calls around every test and data
    // row, so memory, log and prompts do not carry over. Views are locals of the tests and are
    // destroyed before cleanup runs, so the board outlives them.
    std::unique_ptr<ViewsTestBoard> m_board;

    std::unique_ptr<frmMain> openView() { return openDrivenByTest<frmMain>(900, 600); }

    // Addresses of the bytes the host wrote since the log was cleared, in order, repeats folded.
    std::vector<int> bytesWritten() const
    {
        std::vector<int> out;
        // Only neighbouring repeats fold: 135, 135, 44 becomes 135, 44, while 135, 44, 135 keeps
        // three entries. The order of writes therefore stays visible.
        for (const auto& a : m_board->accesses())
            if (a.kind == 'W' && (out.empty() || out.back() != a.address))
                out.push_back(a.address);
        return out;
    }

    // Clicks and keys must go to the line edit inside the entry field, and focus is checked on it
    // too.
    QLineEdit* spindleText(frmMain& view) const { return view.spindleNumber->textField(); }

private slots:
    // The expected counts use comma grouping, as in "1,234,567". Pinning the default locale keeps
    // those strings valid on a machine with other regional settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    void init() { m_board = std::make_unique<ViewsTestBoard>(); }
    void cleanup() { m_board.reset(); }

    void spindleNumberIsFilledOnGoingOnline_data()
    {
        QTest::addColumn<int>("spindles");
        QTest::addColumn<int>("b2088");
        QTest::addColumn<QString>("shown");

        // The byte is fitted into 1 to the maximum: 0 is raised to 1 and 30 is cut to 24, but with
        // 36 spindles 30 stands and 40 becomes 36.
        QTest::newRow("0 shows 1") << 24 << 0 << "1";
        QTest::newRow("in range") << 24 << 7 << "7";
        QTest::newRow("above Max 24") << 24 << 30 << "24";
        QTest::newRow("36 spindles, 30") << 36 << 30 << "30";
        QTest::newRow("above Max 36") << 36 << 40 << "36";
    }

    void spindleNumberIsFilledOnGoingOnline()
    {
        QFETCH(int, spindles);
        QFETCH(int, b2088);
        QFETCH(QString, shown);
        // The spindle count and B2088 are set before the view opens, because the field must
        // already be filled when openView returns; this test calls no runSteps.
        gNumSpindles = static_cast<std::int16_t>(spindles);
        m_board->memory.setByte(2088, static_cast<std::uint8_t>(b2088));
        QVERIFY(m_board->goOnline());
        auto view = openView();
        QVERIFY(view->OnlineShown());
        QCOMPARE(spindleText(*view)->text(), shown);
        QCOMPARE(view->spindleNumber->maximum(), spindles > 24 ? 36 : 24);
        QVERIFY(view->cmdSingleBlowoff->hasFocus());
    }

    void blanketAndMandrelTargets_data()
    {
        QTest::addColumn<int>("spindles");
        QTest::addColumn<int>("blanket");
        QTest::addColumn<int>("mandrel");
        // The two targets lie just past the last spindle: count + 1 for the blanket and count + 2
        // for the mandrel. Both exceed the entry field's maximum, so they can be reached by their
        // buttons but not by typing.
        QTest::newRow("24 spindles") << 24 << 25 << 26;
        QTest::newRow("36 spindles") << 36 << 37 << 38;
    }

    void blanketAndMandrelTargets()
    {
        QFETCH(int, spindles);
        QFETCH(int, blanket);
        QFETCH(int, mandrel);
        gNumSpindles = static_cast<std::int16_t>(spindles);
        QVERIFY(m_board->goOnline());
        auto view = openView();

        // Drops the traffic of going online and opening, so the log holds just what the click
        // writes.
        m_board->clearLog();
        QTest::mouseClick(view->cmdBlanketBlowoff, Qt::LeftButton);
        QCOMPARE(int(m_board->memory.byte(2088)), blanket);
        // B2088, then F825 (byte 135), then F102 (byte 44).
        QCOMPARE(bytesWritten(), (std::vector<int>{2088, 135, 44}));
        // The byte addresses above fit 32 + n / 8 for flag n: 825 / 8 is 103, giving 135, and 102
        // / 8 is 12, giving 44.
        QVERIFY(m_board->memory.flag(825));
        QVERIFY(m_board->memory.flag(102));

        // Both flags are still set from the first click. Without clearing them the checks after
        // the second click would pass even if it wrote no flag.
        m_board->memory.setFlag(825, false);
        m_board->memory.setFlag(102, false);
        QTest::mouseClick(view->cmdMandrelBlowoff, Qt::LeftButton);
        QCOMPARE(int(m_board->memory.byte(2088)), mandrel);
        QVERIFY(m_board->memory.flag(825));
        QVERIFY(m_board->memory.flag(102));
    }

    // The typed number is checked when the field is left for the button; a
    // refused number keeps the focus and no blow-off is given.
    void singleBlowoffSendsTheTypedNumber()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        QTest::mouseClick(spindleText(*view), Qt::LeftButton);
        QTest::keyClicks(spindleText(*view), "40");
        m_board->clearLog();
        // The click first takes the focus from the field, which triggers the range check on 40, so
        // the prompt appears before any blow-off could start.
        QTest::mouseClick(view->cmdSingleBlowoff, Qt::LeftButton);
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(m_board->prompter.prompts[0].title, std::string("Q.C. Blow-off"));
        QCOMPARE(m_board->prompter.prompts[0].text, std::string("Only a Number Between 1 and 24 can be Entered"));
        QVERIFY(spindleText(*view)->hasFocus());
        // After the refusal the field is back at its earlier number, and zero bytes sent shows
        // that not even B2088 was touched.
        QCOMPARE(spindleText(*view)->text(), QStringLiteral("1"));
        QCOMPARE(m_board->bytesSent(), std::size_t(0));

        // Typed without another click into the field: the result has to be 12, so the new digits
        // must replace the restored 1 and not join it to make 112 or 121.
        QTest::keyClicks(spindleText(*view), "12");
        QTest::mouseClick(view->cmdSingleBlowoff, Qt::LeftButton);
        // The count is still 1, so 12 was accepted without a second prompt.
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
        QCOMPARE(int(m_board->memory.byte(2088)), 12);
        QVERIFY(m_board->memory.flag(825));
        QVERIFY(m_board->memory.flag(102));
    }

    void leavingTheFieldWritesNothingButTheArrowsDo()
    {
        QVERIFY(m_board->goOnline());
        // Set before the view opens, so the field starts at 5 and differs from the 9 typed next.
        m_board->memory.setByte(2088, 5);
        auto view = openView();
        QTest::mouseClick(spindleText(*view), Qt::LeftButton);
        QTest::keyClicks(spindleText(*view), "9");
        m_board->clearLog();
        // 9 is within range, so leaving the field raises no objection; the point is that an
        // accepted number still stays out of B2088 until a button is used.
        QTest::keyClick(spindleText(*view), Qt::Key_Tab);
        QCOMPARE(m_board->bytesSent(), std::size_t(0));
        QCOMPARE(int(m_board->memory.byte(2088)), 5);

        // The arrow counts from the typed 9, not from the 5 still in the board, and writes at
        // once: 9 + 1 = 10 in both field and memory.
        QTest::mouseClick(view->spindleNumber->upDown()->upButton(), Qt::LeftButton);
        QCOMPARE(spindleText(*view)->text(), QStringLiteral("10"));
        QCOMPARE(int(m_board->memory.byte(2088)), 10);
    }

    void qcSequenceStopsAtAFault()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        // The board falls silent as soon as the F825 write reaches it.
        m_board->memory.setHostWriteObserver([this](std::uint16_t address, std::uint8_t) {
            if (address == 135)
                m_board->protocol.faults().silent = true;
        });
        // The answer has to be queued before the click, since the prompt comes up while the click
        // is still being handled.
        m_board->prompter.answerNext(kolven::Answer::Cancel);
        m_board->clearLog();
        QTest::mouseClick(view->cmdBlanketBlowoff, Qt::LeftButton);
        QVERIFY(m_board->link.CommError);
        // The target number and F825 have arrived, F102 has not: a failed write must end the
        // sequence, or the last flag would be sent over a broken link.
        QCOMPARE(int(m_board->memory.byte(2088)), 25);
        QVERIFY(m_board->memory.flag(825));
        QVERIFY(!m_board->memory.flag(102));
        // Repeated attempts at byte 135 would fold into one entry, so this proves which bytes were
        // written and in what order, not how often.
        QCOMPARE(bytesWritten(), (std::vector<int>{2088, 135}));
        QCOMPARE(m_board->prompter.prompts.size(), std::size_t(1));
    }

    void badCanTest()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        // This button has its own flag, F830, and the test looks at nothing else.
        QTest::mouseClick(view->cmdBadCanBlowoff, Qt::LeftButton);
        QVERIFY(m_board->memory.flag(830));
    }

    void onlinePassShowsTheLiveValues()
    {
        m_board->memory.setWord(112, 1200);
        m_board->memory.setWord(526, 380);
        m_board->memory.setWord(528, 0);
        m_board->memory.setDword(1100, 1234567);
        m_board->memory.setDword(1104, 12);
        m_board->memory.setDword(1304, 45678);
        gSystemMessage = "System Message:  No Alarms";
        QVERIFY(m_board->goOnline());
        auto view = openView();
        // Opening the view causes traffic of its own; clearing it lets the comparison below demand
        // exactly the six listed values and no further address.
        m_board->clearLog();
        runSteps(*view, 1 + 6);
        QCOMPARE(m_board->bytesRead(),
                 kolven::test::byteAddressesOf({"W112", "W526", "W528", "D1100", "D1104", "D1304"}));
        // Word values appear without grouping, so 1200 stays "1200", while the double words are
        // grouped: 45678 becomes "45,678".
        const QStringList expected = {"1200", "380", "0", "1,234,567", "12", "45,678"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(view->lblDisplay[i]->text(), expected[i]);
        QCOMPARE(view->txtMessageDisplay->toPlainText(), QStringLiteral("System Message:  No Alarms"));
    }

    // Three alarms, the longest message the status poll writes, show whole.
    void messagesShowThreeAlarmsWhole()
    {
        // The text box shows the message without the board being online. Its CRLF line ends come
        // back from toPlainText as single newlines, which is why the check below ends in \n.
        const std::string banner = "------------------------------ ALARM MESSAGE ------------------------------";
        gSystemMessage = banner + "\r\nInfeed Track Jam\r\n \r\n" + banner +
                         "\r\nCan on Mandrel/\r\nNo transfer Alarm\r\n" + banner +
                         "\r\nTiming Signal Failure\r\nVerify Resolver Operation\r\n";
        auto view = openView();
        runSteps(*view, 1);
        QPlainTextEdit* box = view->txtMessageDisplay;
        QVERIFY(box->toPlainText().endsWith(QStringLiteral("Verify Resolver Operation\n")));
        // A scroll bar maximum of 0 means there is nothing to scroll, so the text fits in both
        // directions.
        QCOMPARE(box->verticalScrollBar()->maximum(), 0);
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        // The message ends in a line break, so the last block is the empty line after it. Its
        // cursor must lie inside the viewport as well.
        QTextCursor last(box->document()->findBlockByNumber(box->document()->blockCount() - 1));
        QVERIFY(box->viewport()->rect().contains(box->cursorRect(last)));
    }

    // A value label is read by its value; its caption is the frame around it.
    void valueLabelsAreNamedByTheirValues()
    {
        m_board->memory.setWord(112, 1200);
        m_board->memory.setDword(1100, 1234567);
        QVERIFY(m_board->goOnline());
        auto view = openView();
        runSteps(*view, 1 + 6);
        const QStringList captions = {"Machine CPM", "Appl No.1 RPM", "Appl No.2 RPM",
                                      "Good Cans",   "Blow-offs",     "Lifetime Count (x1000)"};
        for (int i = 0; i < 6; ++i) {
            QAccessibleInterface* value = QAccessible::queryAccessibleInterface(view->lblDisplay[i]);
            QCOMPARE(value->text(QAccessible::Name), view->lblDisplay[i]->text());
            QCOMPARE(value->parent()->text(QAccessible::Name), captions[i]);
        }
        // The loop compares a name with the label's own text and would also pass if both were "-".
        // These fixed values rule that out.
        QCOMPARE(QAccessible::queryAccessibleInterface(view->lblDisplay[0])->text(QAccessible::Name),
                 QStringLiteral("1200"));
        QCOMPARE(QAccessible::queryAccessibleInterface(view->lblDisplay[3])->text(QAccessible::Name),
                 QStringLiteral("1,234,567"));
    }

    // Off line a value label's "-" is painted in the palette's disabled text
    // colour, not in anything lighter.
    void offlinePlaceholderUsesTheDisabledTextColour()
    {
        auto view = openView();
        QLabel* label = view->lblDisplay[0];
        QCOMPARE(label->text(), QStringLiteral("-"));
        QVERIFY(!label->isEnabled());
        // The colour is taken from rendered pixels, because a style could paint disabled text
        // differently from what the palette says.
        const QImage image = label->grab(label->contentsRect()).toImage();
        // Edge pixels of smoothed text blend into the background, so the darkest pixel is the best
        // sample of the text colour. This presumes a background lighter than the text.
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        const int disabled = qGray(label->palette().color(QPalette::Disabled, QPalette::WindowText).rgb());
        // Allows a difference of 8 grey levels: for a palette grey of 120, anything from 112 to
        // 128 passes.
        QVERIFY2(std::abs(darkest - disabled) <= 8, qPrintable(QString("%1 / %2").arg(darkest).arg(disabled)));
    }

    void offlineShowsTheCountsOfTheDataSet()
    {
        // Entries 37, 38 and 121 feed labels 3, 4 and 5. Offline these keep showing stored counts,
        // while labels 0 to 2 have just the dash.
        gDataSet.Values[37] = 1234567;
        gDataSet.Values[38] = 1500;
        gDataSet.Values[121] = 7;
        auto view = openView();
        QVERIFY(view->OfflineShown());
        const QStringList expected = {"-", "-", "-", "1,234,567", "1,500", "7"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(view->lblDisplay[i]->text(), expected[i]);
            QVERIFY(!view->lblDisplay[i]->isEnabled());
        }
        QCOMPARE(spindleText(*view)->text(), QStringLiteral("-"));
        // The list type is spelled out because the pointers have different widget types and a
        // common one would not be deduced.
        for (QWidget* w :
             std::initializer_list<QWidget*>{view->cmdSingleBlowoff, view->cmdBlanketBlowoff, view->cmdMandrelBlowoff,
                                             view->cmdBadCanBlowoff, spindleText(*view), view->spindleNumber->upDown()})
            QVERIFY(!w->isEnabled());

        // Changed while the view is open: one step must bring up 1,501, so the counts are read
        // again offline and not just once at opening.
        gDataSet.Values[38] = 1501;
        runSteps(*view, 1);
        QCOMPARE(view->lblDisplay[4]->text(), QStringLiteral("1,501"));
    }
};

KOLVEN_QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
