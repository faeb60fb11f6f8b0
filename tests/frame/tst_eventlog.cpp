/*
 * Builds the event log dialog over two small journal files, written anew before each test, and
 * checks its rows, count text, filters, timed re-reading and CSV export. The journal times are
 * counted back from the present, so the span filters pick the same rows on any day. Most tests get
 * their dialog from make(), whose callbacks take the export name from `exported` and leave a
 * failure message in `told`. The last test opens the dialog from the main window instead, where it
 * is modal, so the work on it has to be queued before the menu command runs.
 */
#include "FrameHarness.h"
#include "QtTestMain.h"

#include "shell/core/JournalEntry.h"
#include "shell/frame/frmEventLog.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

using namespace kolven::test;

namespace {

// A journal line written `ago` seconds before now, with its offset from UTC.
std::string line(qint64 ago, const std::string& kind, const std::string& caption)
{
    kolven::JournalEntry e;
    // The pattern has no offset in it, so the one for UTC is added by hand at the end. At
    // 12:00:00.000 UTC an `ago` of 600 gives a time ending in 11:50:00.000+00:00.
    e.time = QDateTime::currentDateTimeUtc()
                 .addSecs(-ago)
                 .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                 .toStdString() +
             "+00:00";
    e.kind = kind;
    e.user = "anna";
    e.host = "line3";
    e.program = "KOLVEN";
    e.caption = caption;
    // No earlier value is set, which is why the change column is expected to read "? → 1".
    e.newValue = "1";
    e.result = kind == "write" ? "written" : "raised";
    return kolven::journalLine(e) + "\n";
}

// Creates the file if it is not there. The stream is a temporary that closes at the end of the
// statement, so the text has reached the file before a dialog reads it.
void append(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::app) << text;
}

// Texts of one column from the top row down. Each cell of it must hold an item, since item() gives
// null for an empty cell.
QStringList column(const QTableWidget* table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, c)->text();
    return out;
}

} // namespace

// View > Event Log: the journal newest first, filtered by kind and span, read
// again while open, exported as CSV.
class EventLogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The files are removed first because append() adds
    // to what is there; a removal that fails because no file exists yet does no harm.
    void init()
    {
        older = folder.file("journal.jsonl.1");
        current = folder.file("journal.jsonl");
        std::remove(older.c_str());
        std::remove(current.c_str());
        // The ages fall between the spans: 600 s is within the hour, 10800 s is past it but within
        // 24 hours, 172800 s is past that but within 7 days, and 864000 s is past them all.
        append(older, line(10 * 86400, "write", "Ten days ago"));
        append(current, line(2 * 86400, "alarm", "Two days ago"));
        append(current, "{\"time\":\"2027-01-0\n"); // cut off by a full disk
        append(current, line(3 * 3600, "link", "Three hours ago"));
        append(current, line(600, "write", "Ten minutes ago"));
        exported.clear();
        told.clear();
    }

    void newestFirstWithTheDamagedLineSkippedAndCounted()
    {
        frmEventLog dialog = make();
        QCOMPARE(column(dialog.table(), 2),
                 (QStringList{QStringLiteral("Ten minutes ago"), QStringLiteral("Three hours ago"),
                              QStringLiteral("Two days ago"), QStringLiteral("Ten days ago")}));
        QCOMPARE(column(dialog.table(), 1), (QStringList{QStringLiteral("write"), QStringLiteral("link"),
                                                         QStringLiteral("alarm"), QStringLiteral("write")}));
        QCOMPARE(dialog.table()->item(0, 3)->text(), QStringLiteral("? \u2192 1"));
        QCOMPARE(dialog.table()->item(0, 5)->text(), QStringLiteral("anna@line3 (KOLVEN)"));
        QCOMPARE(count(dialog), QStringLiteral("4 entries, 1 damaged line skipped"));
    }

    void filtersByKindAndSpan_data()
    {
        QTest::addColumn<int>("kind"); // index in the kind box: all, writes, alarms, link
        QTest::addColumn<int>("span"); // index in the span box: any, hour, 24 hours, 7 days
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("writes") << 1 << 0 << QStringList{"Ten minutes ago", "Ten days ago"};
        QTest::newRow("alarms") << 2 << 0 << QStringList{"Two days ago"};
        QTest::newRow("link") << 3 << 0 << QStringList{"Three hours ago"};
        QTest::newRow("last hour") << 0 << 1 << QStringList{"Ten minutes ago"};
        QTest::newRow("last 24 hours") << 0 << 2 << QStringList{"Ten minutes ago", "Three hours ago"};
        QTest::newRow("last 7 days") << 0 << 3 << QStringList{"Ten minutes ago", "Three hours ago", "Two days ago"};
        // Both filters apply together: the writes are ten minutes and ten days old, and the span
        // drops the second.
        QTest::newRow("writes of the last 7 days") << 1 << 3 << QStringList{"Ten minutes ago"};
    }
    void filtersByKindAndSpan()
    {
        QFETCH(int, kind);
        QFETCH(int, span);
        QFETCH(QStringList, shown);
        frmEventLog dialog = make();
        dialog.findChild<QComboBox*>(QStringLiteral("cboKind"))->setCurrentIndex(kind);
        dialog.findChild<QComboBox*>(QStringLiteral("cboSpan"))->setCurrentIndex(span);
        QCOMPARE(column(dialog.table(), 2), shown);
        QVERIFY(count(dialog).startsWith(QString::number(shown.size()) +
                                         (shown.size() == 1 ? QStringLiteral(" entry") : QStringLiteral(" entries"))));
    }

    // While open it reads the journal again by itself, so lines another program appends appear.
    void followsTheJournalWhileOpen()
    {
        frmEventLog dialog = make();
        dialog.show();
        auto* refresh = dialog.findChild<QTimer*>(QStringLiteral("tmrRefresh"));
        QVERIFY(refresh);
        QVERIFY(refresh->isActive());
        QCOMPARE(refresh->interval(), 2000);
        // Read again with nothing new, the table is left alone (a reader scrolling it is not moved).
        const QTableWidgetItem* first = dialog.table()->item(0, 0);
        dialog.reload();
        QCOMPARE(dialog.table()->item(0, 0), first);
        append(current, line(0, "write", "Just now"));
        // One millisecond in place of two seconds keeps the test short. The timer fires only while
        // events are processed, which the QTRY_COMPARE below does as it waits.
        refresh->setInterval(1);
        QTRY_COMPARE(dialog.table()->rowCount(), 5);
        QCOMPARE(dialog.table()->item(0, 2)->text(), QStringLiteral("Just now"));
    }

    // The export writes what is shown, replacing a file of that name whole.
    void exportWritesTheRowsShownAsCsv()
    {
        frmEventLog dialog = make();
        dialog.findChild<QComboBox*>(QStringLiteral("cboKind"))->setCurrentIndex(1);
        const std::string path = folder.file("events.csv");
        // The old content is far longer than the export, so a file overwritten without being cut
        // short would still hold some x at its end.
        folder.write("events.csv", std::string(5000, 'x') + "\n");
        exported = QString::fromStdString(path);
        dialog.findChild<QPushButton*>(QStringLiteral("cmdExport"))->click();
        QVERIFY(told.isEmpty());
        const QString written = QString::fromStdString(folder.read("events.csv"));
        QCOMPARE(written, dialog.csvText());
        const QStringList lines = written.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The header and the two writes; the alarm and link rows are filtered out and must not be
        // exported.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(QStringLiteral("time,kind,")));
        QVERIFY(lines[1].contains(QStringLiteral("Ten minutes ago")));
        QVERIFY(!written.contains(QLatin1Char('x')));
    }

    // Through the window: the export's name from its save dialog, a failure told in a box of the prompter.
    void exportFromTheWindowTellsAFailureInABox()
    {
        FrameHarness h;
        h.dialogs.saveAnswers.push_back(h.path(QStringLiteral("no such folder/events.csv")));
        bool shown = false;
        inEventLog([&](frmEventLog* dialog) {
            // inEventLog() does nothing if the dialog is not found, so this flag is what proves
            // that the click took place.
            shown = true;
            dialog->findChild<QPushButton*>(QStringLiteral("cmdExport"))->click();
        });
        h.frame->mnuViewEventLog_Click();
        QVERIFY(shown);
        QCOMPARE(h.dialogs.calls.size(), std::size_t(1));
        QCOMPARE(h.dialogs.calls[0].title, QStringLiteral("Export Event Log"));
        QCOMPARE(h.prompter.titles(), std::vector<std::string>{"KOLVEN"});
        QVERIFY2(h.prompter.prompts[0].text.rfind("The event log could not be written to ", 0) == 0,
                 h.prompter.prompts[0].text.c_str());
    }

private:
    frmEventLog make()
    {
        // The older file comes first. The dialog is constructed directly in the caller's variable,
        // as a widget cannot be copied, and its callbacks use this test object, which outlives it.
        return frmEventLog(
            {older, current}, [this] { return exported; }, [this](const QString& text) { told = text; });
    }
    static QString count(const frmEventLog& dialog)
    {
        return dialog.findChild<QLabel*>(QStringLiteral("lblCount"))->text();
    }
    // Runs `act` on the Event Log once the window has opened it, then closes it.
    static void inEventLog(const std::function<void(frmEventLog*)>& act)
    {
        // The menu command does not return while the dialog is open, so the timer is set
        // beforehand and fires in the dialog's own event loop. `act` is captured by value because
        // the function object passed in may be gone by then.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<frmEventLog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            act(dialog);
            // Ends the modal loop; without it the menu command would never return and the test
            // would hang.
            dialog->reject();
        });
    }

    TempFolder folder;
    std::string older;
    std::string current;
    QString exported;
    QString told;
};

KOLVEN_QTEST_MAIN(EventLogTest)
#include "tst_eventlog.moc"
