#include "QtTestMain.h"

#include "shell/core/JournalEntry.h"
#include "shell/frame/frmEventLog.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

// The Event Log over a journal that holds damaged lines: each is skipped and
// counted, whatever the damage, and the sound lines around it are shown.
class EventLogDamageTest : public QObject {
    Q_OBJECT
private slots:
    void damagedLinesAreSkippedAndCounted()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::string path = folder.filePath(QStringLiteral("journal.jsonl")).toStdString();
        const std::string older = path + ".1";

        kolven::JournalEntry e;
        e.time = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString();
        e.kind = "write";
        e.address = "W1092";
        e.caption = "Canfeed Enable Low Speed";
        e.newValue = "150";
        e.result = "written";
        const std::string good = kolven::journalLine(e) + "\n";
        kolven::JournalEntry oddTime = e;
        oddTime.time = "9999-99-99T99:99:99Z"; // a time no span can place: shown with "Any time" only
        const std::vector<std::string> damaged = {
            good.substr(0, 40) + "\n",
            std::string("\x00\x01\xff\xfe\x80garbage\n", 13),
            "[1,2,3]\n",
            "{\"time\":{\"kind\":\"write\"}}\n",
            "{\"time\":\"2027-01-03T00:00:00Z\",\"kind\":\"\\\n",
            "{\"time\":\"2027-01-03T00:00:00Z\",\"kind\":\"write\",\"caption\":\"\\uZZZZ\"}\n",
            "{\"time\":\"\",\"kind\":\"write\"}\n",
            "{" + std::string(200000, '"') + "\n",
            std::string(300000, '{') + "\n",
        };
        std::string text = good;
        for (const auto& line : damaged)
            text += line;
        text += kolven::journalLine(oddTime) + "\n" + good;
        // The older file ends in the middle of a line, as a full disk may have left it.
        write(older, good + good.substr(0, 70));
        write(path, text);

        frmEventLog log(
            {older, path}, [] { return QString(); }, [](const QString&) {});
        const int damagedCount = static_cast<int>(damaged.size()) + 1;
        QCOMPARE(log.table()->rowCount(), 4);
        QCOMPARE(countText(log), QStringLiteral("4 entries, %1 damaged lines skipped").arg(damagedCount));

        auto* span = log.findChild<QComboBox*>(QStringLiteral("cboSpan"));
        QVERIFY(span);
        span->setCurrentIndex(1); // the last hour
        QCOMPARE(log.table()->rowCount(), 3);
        QCOMPARE(log.table()->item(0, 2)->text(), QStringLiteral("W1092 Canfeed Enable Low Speed"));

        // Read again while open: a line added since, and one more damaged.
        write(path, text + "{\"time\n" + good);
        log.reload();
        QCOMPARE(log.table()->rowCount(), 4);
        QCOMPARE(countText(log), QStringLiteral("4 entries, %1 damaged lines skipped").arg(damagedCount + 1));
        QVERIFY(log.csvText().count(QLatin1Char('\n')) == 5);
    }

private:
    static void write(const std::string& path, const std::string& text)
    {
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
    }

    static QString countText(const frmEventLog& log)
    {
        for (auto* label : log.findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral(" entries")))
                return label->text();
        return {};
    }
};

KOLVEN_QTEST_MAIN(EventLogDamageTest)
#include "tst_eventlogdamage.moc"
