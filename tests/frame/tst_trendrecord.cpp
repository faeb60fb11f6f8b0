#include "FrameHarness.h"
#include "QtTestMain.h"

#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/TrendHistory.h"
#include "shell/core/TrendWindow.h"
#include "shell/frame/FrameSignals.h"
#include "shell/frame/StatusPanel.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace kolven::test;
using namespace std::chrono_literals;

// The trend's history is recorded by the frame whatever view or dialog is in
// front, and File > Export Trend writes the shown stretch.
class TrendRecordTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        h = std::make_unique<FrameHarness>();
        kolven::setTrendClock(&h->clock);
    }
    void cleanup()
    {
        kolven::setTrendClock(nullptr);
        h.reset();
    }

    // Another view in front and a dialog open: the sampler goes on, each value
    // every four seconds; its timer runs from the start.
    void recordsWhateverIsInFront()
    {
        QVERIFY(h->frame->trendTimer());
        QCOMPARE(h->frame->trendTimer()->interval(), 1000);
        h->goOnline();
        h->memory.setWord(112, 1150);
        h->frame->ShowView(1);
        QDialog dialog(h->frame.get());
        dialog.setModal(true);
        dialog.show();
        for (int s = 0; s < 60; ++s) {
            h->clock.advance(1s);
            h->frame->sampleTrend();
        }
        const auto& speed = kolven::gTrendHistory.speed();
        QCOMPARE(speed.lines().size(), std::size_t(1)); // no hole
        QVERIFY2(speed.size() >= 13 && speed.size() <= 16, qPrintable(QString::number(speed.size())));
        QCOMPARE(speed.lines()[0].back().value, 1150.0);
        QVERIFY(kolven::gTrendHistory.blowoffs().size() >= 13);

        // Off line the history stays and says since when.
        dialog.close();
        h->frame->mnuViewOffline_Click();
        h->clock.advance(1s);
        h->frame->sampleTrend();
        QCOMPARE(kolven::gTrendHistory.offlineSince(), h->clock.now());
        QVERIFY(!kolven::gTrendHistory.speed().empty());
    }

    void exportWritesTheShownStretch()
    {
        const kolven::TimePoint t0 = h->clock.now();
        for (int s = 0; s <= 30; ++s) {
            kolven::gTrendHistory.addSpeed(t0 + std::chrono::seconds(s), 1100 + s);
            kolven::gTrendHistory.addBlowoffs(t0 + std::chrono::seconds(s), 7);
        }
        h->clock.advance(30s);
        kolven::gTrendWindow.setSpan(10min);
        h->writeFile(QStringLiteral("exports/.keep"), "");
        const QString path = h->path(QStringLiteral("exports/line3 trend.csv"));
        h->dialogs.saveAnswers.push_back(path);
        emit kolven::FrameSignals::instance().exportTrendRequested();
        QCOMPARE(h->dialogs.calls.back().kind, QStringLiteral("save"));
        QVERIFY(h->dialogs.calls.back().startName.endsWith(QStringLiteral(".csv")));
        QCOMPARE(h->dialogs.calls.back().filter, QStringLiteral("CSV Files(*.csv)|*.csv|"));
        QCOMPARE(h->dialogs.calls.back().title, QStringLiteral("Export Trend"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines[0], QByteArray("Time,Machine CPM,Blow-offs,Blow-offs a minute\r"));
        QCOMPARE(lines.size(), 1 + 31 + 1);
        QVERIFY(lines[31].endsWith(",1130,7,0.0\r"));
        QVERIFY(h->notice().startsWith(QStringLiteral("Trend exported to line3 trend.csv at ")));
        QVERIFY(h->prompter.prompts.empty());

        // The next export starts where this one went; a folder that is not
        // there: the box says why, nothing else happens.
        h->dialogs.saveAnswers.push_back(h->path(QStringLiteral("no/such/folder/t.csv")));
        h->frame->mnuFileExportTrend_Click();
        QVERIFY(h->dialogs.calls.back().startName.startsWith(h->path(QStringLiteral("exports/Trend "))));
        QCOMPARE(h->prompter.prompts.size(), std::size_t(1));
    }

private:
    std::unique_ptr<FrameHarness> h;
};

KOLVEN_QTEST_MAIN(TrendRecordTest)
#include "tst_trendrecord.moc"
