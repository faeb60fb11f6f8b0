/*
 * Checks the table of board values beside data set values, opened from the File menu or shown with
 * the download question. init() loads the in-process board with the data set's values and then
 * alters two elements in the data set, so the expected differences are known. The windows are
 * inspected while the menu command is still running: a timer finds the modal compare dialog, and
 * the prompter's `during` hook looks at the table while the question is open. Expected board
 * values are recomputed from the fill rule.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/Address.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/DataTransfer.h"
#include "shell/frame/frmCompareBoard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kolven::test;
using kolven::Answer;

namespace {

// Where element 122 (W1092) and element 130 (B1010) of the set-up data live.
constexpr int kWord = 122;
constexpr int kByte = 130;

// Does not depend on the dialog being modal, so it also finds the table shown beside an open
// question; null when none is visible.
frmCompareBoard* visibleCompare()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<frmCompareBoard*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

int hiddenRows(const QTableWidget* table)
{
    int hidden = 0;
    for (int r = 0; r < table->rowCount(); ++r)
        hidden += table->isRowHidden(r) ? 1 : 0;
    return hidden;
}

// The table row of an element, -1 when it has none.
int rowOf(const QTableWidget* table, int element)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 0)->text() == QString::number(element))
            return r;
    return -1;
}

} // namespace

// File > Compare with Board... and the comparison before every data download:
// the board's values beside the data set's, the differing rows marked.
class CompareBoardTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        h = std::make_unique<FrameHarness>();
        // The board holds what the working data set holds, but for two elements.
        for (int i = 0; i <= gMaxDataIndex; ++i) {
            // The fill runs from 1 to 50, which fits even a one-byte element, so no value is cut
            // when it is stored.
            auto& value = gDataSet.Values[static_cast<std::size_t>(i)];
            value = 1 + i % 50;
            const auto address = kolven::decodeAddress(gDataSet.Addresses[static_cast<std::size_t>(i)]);
            if (address->kind == 'B')
                h->memory.setByte(address->byte, static_cast<std::uint8_t>(value));
            else if (address->kind == 'W')
                h->memory.setWord(address->byte, static_cast<std::uint16_t>(value));
            else
                h->memory.setDword(address->byte, static_cast<std::uint32_t>(value));
        }
        // Changed after the fill, so the board keeps the old values: 1 + 122 % 50 = 23 against
        // 1500, and 1 + 130 % 50 = 31 against 9.
        gDataSet.Values[kWord] = 1500;
        gDataSet.Values[kByte] = 9;
        h->goOnline();
    }
    void cleanup() { h.reset(); }

    void compareWithBoardMarksTheElementsThatDiffer()
    {
        bool seen = false;
        inCompareDialog([&](frmCompareBoard* dialog) {
            seen = true;
            QTableWidget* table = dialog->table();
            QCOMPARE(table->rowCount(), 138);
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
                     QStringLiteral("2 of 138 elements differ (marked)."));
            // Column 0 has the element number, 1 the address, 2 the name, 3 the data set's value
            // and 4 the board's, here 23.
            const int row = rowOf(table, kWord);
            QCOMPARE(table->item(row, 1)->text(), QStringLiteral("W1092"));
            QCOMPARE(table->item(row, 2)->text(), QStringLiteral("Canfeed Enable Low Speed"));
            QCOMPARE(table->item(row, 3)->text(), QStringLiteral("1500"));
            QCOMPARE(table->item(row, 4)->text(), QString::number(1 + kWord % 50));
            QVERIFY(table->item(row, 4)->font().bold());
            QVERIFY(table->item(rowOf(table, kByte), 0)->font().bold());
            QVERIFY(!table->item(rowOf(table, 5), 0)->font().bold());
            QCOMPARE(hiddenRows(table), 0);
            dialog->findChild<QCheckBox*>(QStringLiteral("chkOnlyDiffering"))->setChecked(true);
            // 138 - 2 = 136. Rows are hidden and not removed, so rowOf() still finds them.
            QCOMPARE(hiddenRows(table), 136);
            QVERIFY(!table->isRowHidden(rowOf(table, kWord)));
            QVERIFY(!table->isRowHidden(rowOf(table, kByte)));
        });
        QVERIFY(seen);
        QVERIFY(h->prompter.prompts.empty());
    }

    // A read the board refuses (a wrong echo) leaves that element without a
    // value, marked; the others are compared all the same.
    void aRefusedElementIsMarkedAndTheRestCompared()
    {
        // The single wrong echo is used up by the first read, which belongs to row 0. That element
        // counts as differing, which makes 2 + 1 = 3, and element 1 still reads as 1 + 1 % 50 = 2.
        h->protocol.faults().wrongEchoes = 1;
        bool seen = false;
        inCompareDialog([&](frmCompareBoard* dialog) {
            seen = true;
            QTableWidget* table = dialog->table();
            QCOMPARE(table->rowCount(), 138);
            QCOMPARE(table->item(0, 4)->text(), QStringLiteral("not read"));
            QVERIFY(table->item(0, 4)->font().bold());
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
                     QStringLiteral("3 of 138 elements differ (marked)."));
            QCOMPARE(table->item(rowOf(table, 1), 4)->text(), QString::number(2));
        });
        QVERIFY(seen);
        QVERIFY(!gRSComm->CommError);
    }

    void compareWithBoardOfflineSaysSo()
    {
        h->frame->mnuViewOffline_Click();
        // Taken after going off line, so an unchanged mark means the compare command itself put
        // nothing on the line.
        const auto mark = h->mark();
        h->frame->mnuFileCompareBoard_Click();
        QCOMPARE(h->prompter.titles(), std::vector<std::string>{"KOLVEN"});
        QCOMPARE(h->mark(), mark);
    }

    // Before the download the board is read; the question names how many elements
    // differ while the table shows them. No writes nothing.
    void downloadAsksWithTheNumberThatDiffer_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void downloadAsksWithTheNumberThatDiffer()
    {
        QFETCH(bool, yes);
        // -1 means not looked at yet; the first look at the table during a Data Download box is
        // kept, and later boxes leave the counts alone.
        int shownRows = -1;
        int hidden = -1;
        h->prompter.during = [&](const Prompt& prompt) {
            if (prompt.title != "Data Download" || shownRows >= 0)
                return;
            if (frmCompareBoard* dialog = visibleCompare()) {
                shownRows = dialog->table()->rowCount();
                hidden = hiddenRows(dialog->table());
            }
        };
        h->prompter.answer("Data Download", yes ? Answer::Yes : Answer::No);
        const auto mark = h->mark();
        h->frame->mnuFileDownloadData_Click(kolven::kSelectSetup);
        // The hook holds references to this function's locals, so it is removed once the command
        // has returned.
        h->prompter.during = {};

        QCOMPARE(h->prompter.prompts.at(0).text,
                 std::string("2 of 17 elements differ from the board.\r\n\r\nYou are about to download Set-up Data "
                             "from the unnamed data set to the PLC\r\n\r\nDo You Wish to Continue?"));
        // Only the set-up group is compared, 17 of the 138 elements, and both altered ones belong
        // to it.
        QCOMPARE(shownRows, 17);
        QCOMPARE(hidden, 15); // only the two that differ
        QVERIFY(!visibleCompare());
        const auto writes = h->writesSince(mark);
        QCOMPARE(writes.empty(), !yes);
        // Yes brings the data set's 1500 and 9 to the board; No leaves its 23 and 31.
        QCOMPARE(h->memory.word(1092), std::uint16_t(yes ? 1500 : 1 + kWord % 50));
        QCOMPARE(int(h->memory.byte(1010)), yes ? 9 : 1 + kByte % 50);
    }

    void downloadOfWhatTheBoardHoldsSaysSo()
    {
        // Puts back the fill values, 23 and 31, so nothing differs; the question is still asked.
        gDataSet.Values[kWord] = 1 + kWord % 50;
        gDataSet.Values[kByte] = 1 + kByte % 50;
        h->frame->mnuFileDownloadData_Click(kolven::kSelectSetup);
        QCOMPARE(h->prompter.prompts.at(0).text,
                 std::string("The board holds every value of the data set already.\r\n\r\nYou are about to download "
                             "Set-up Data from the unnamed data set to the PLC\r\n\r\nDo You Wish to Continue?"));
    }

    // Off line the switch to on line comes first, since the board must be read for the question.
    void offlineDownloadGoesOnlineBeforeTheQuestion()
    {
        h->frame->mnuViewOffline_Click();
        h->prompter.answer("Program Offline", Answer::Yes);
        h->prompter.answer("Data Download", Answer::No);
        const auto mark = h->mark();
        h->frame->mnuFileDownloadData_Click(kolven::kSelectSetup);
        QCOMPARE(h->prompter.titles(), (std::vector<std::string>{"Program Offline", "Data Download"}));
        // The switch to on line stays in force although the download was then declined.
        QVERIFY(gRSComm->OnlineMode);
        QVERIFY(h->writesSince(mark).empty());
    }

private:
    // Runs File > Compare with Board... and `check` on its table, then closes it.
    void inCompareDialog(const std::function<void(frmCompareBoard*)>& check)
    {
        bool done = false;
        // The menu command blocks while the dialog is open, so the check is queued beforehand and
        // runs in the dialog's event loop, looking again every 10 ms until the dialog is the
        // active modal widget.
        std::function<void()> look = [&] {
            if (auto* dialog = qobject_cast<frmCompareBoard*>(QApplication::activeModalWidget())) {
                done = true;
                check(dialog);
                // A failed QCOMPARE in `check` returns only from the lambda, so this line is still
                // reached and the menu command can return.
                dialog->reject();
            } else if (!done) {
                QTimer::singleShot(10, look);
            }
        };
        QTimer::singleShot(0, look);
        h->frame->mnuFileCompareBoard_Click();
        QVERIFY(done);
    }

    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(CompareBoardTest)
#include "tst_compareboard.moc"
