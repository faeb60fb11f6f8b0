#include "QtTestMain.h"
#include "support/ViewSteps.h"
#include "support/ViewsTestBoard.h"

#include "link/TraceToken.h"
#include "shell/core/AppState.h"
#include "shell/core/TrendHistory.h"
#include "views/ChartStyle.h"
#include "views/TrendChart.h"
#include "views/frmMain.h"

#include <QChartView>
#include <QDateTime>
#include <QLabel>
#include <QLineSeries>
#include <QTest>

#include <memory>

using kolven::views::TrendChart;

// The Main Display's trend, fed by the view's own on-line pass against the board model.
class TestTrendChart : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ViewsTestBoard> m_board;

    std::unique_ptr<frmMain> openView() { return openDrivenByTest<frmMain>(1000, 700); }

    // The bytes of one on-line pass (the cycle's start and its six reads) as trace tokens.
    std::string onePass(frmMain& view)
    {
        const std::size_t from = m_board->mark();
        runSteps(view, 1 + 6);
        std::string out;
        const auto& log = m_board->port.log();
        for (std::size_t i = from; i < log.size(); ++i)
            out += kolven::traceToken(log[i].direction, log[i].value) + ' ';
        return out;
    }

    // A pass every half second for `seconds`, the Blow-offs count going up by `perSecond`.
    void runFor(frmMain& view, int seconds, std::uint32_t& count, std::uint32_t perSecond)
    {
        for (int half = 0; half < 2 * seconds; ++half) {
            m_board->clock.advance(std::chrono::milliseconds(500));
            if (half % 2 == 1)
                count += perSecond;
            m_board->memory.setDword(1104, count);
            onePass(view);
        }
    }

    static std::size_t linesDrawn(const std::vector<QLineSeries*>& lines)
    {
        std::size_t n = 0;
        for (const QLineSeries* line : lines)
            n += line->count() > 0;
        return n;
    }

    static double lastValue(const std::vector<QLineSeries*>& lines)
    {
        const QLineSeries* last = nullptr;
        for (const QLineSeries* line : lines)
            if (line->count() > 0)
                last = line;
        return last ? last->at(last->count() - 1).y() : -1;
    }

private slots:
    void init()
    {
        m_board = std::make_unique<ViewsTestBoard>();
        TrendChart::setClock(&m_board->clock);
        m_board->memory.setWord(112, 1150);
    }
    void cleanup()
    {
        TrendChart::setClock(nullptr);
        m_board.reset();
    }

    // The chart takes the values the pass reads for its labels: the bytes on the
    // line are the same with the chart as without it.
    void fedByThePassWithTheByteLogUnchanged()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        QVERIFY(view->trendChart);
        QVERIFY(view->trendChart->isVisible());
        onePass(*view);
        const std::string withChart = onePass(*view);
        QVERIFY(!withChart.empty());
        QCOMPARE(view->lblDisplay[0]->text(), QStringLiteral("1150"));

        std::uint32_t count = 500;
        runFor(*view, 60, count, 2);
        view->trendChart->refresh();
        QCOMPARE(linesDrawn(view->trendChart->speedLines()), std::size_t(1));
        QCOMPARE(lastValue(view->trendChart->speedLines()), 1150.0);
        QCOMPARE(linesDrawn(view->trendChart->rateLines()), std::size_t(1));
        QCOMPARE(lastValue(view->trendChart->rateLines()), 120.0);
        QVERIFY(!view->trendChart->offlineText()->isVisible());
        QVERIFY(view->trendChart->chartView()->accessibleDescription().contains("1,150 cans a minute"));

        // The same values as in the pass with the chart.
        m_board->memory.setDword(1104, 0);
        delete view->trendChart;
        QCOMPARE(onePass(*view), withChart);
    }

    // Off line the recorded history stays, greyed, captioned with the time the
    // link went off line; going on line again starts new lines, with a gap
    // where the link was off line.
    void offlineKeepsTheHistoryGreyedAndLeavesAGap()
    {
        QVERIFY(m_board->goOnline());
        auto view = openView();
        std::uint32_t count = 0;
        runFor(*view, 20, count, 1);

        m_board->link.OnlineMode = false;
        m_board->link.CloseRSComm();
        runSteps(*view, 2);
        QVERIFY(view->OfflineShown());
        view->trendChart->refresh();
        QVERIFY(view->trendChart->offlineText()->isVisible());
        const QString since = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm"));
        QCOMPARE(view->trendChart->offlineText()->text(), QStringLiteral("Off line since ") + since);
        QCOMPARE(linesDrawn(view->trendChart->speedLines()), std::size_t(1));
        QCOMPARE(linesDrawn(view->trendChart->rateLines()), std::size_t(1));
        QVERIFY(view->trendChart->speedLines()[0]->pen().color() != kolven::views::kChartValueBlue);
        QVERIFY(view->trendChart->chartView()->accessibleDescription().contains("off line since"));

        // A second off line: blow-offs meanwhile are no rate of the time on line.
        m_board->clock.advance(std::chrono::seconds(1));
        count += 1000;
        QVERIFY(m_board->open());
        runSteps(*view, 2);
        QVERIFY(view->OnlineShown());
        runFor(*view, 40, count, 3);
        view->trendChart->refresh();
        QVERIFY(!view->trendChart->offlineText()->isVisible());
        QCOMPARE(linesDrawn(view->trendChart->speedLines()), std::size_t(2));
        QCOMPARE(linesDrawn(view->trendChart->rateLines()), std::size_t(2));
        QCOMPARE(lastValue(view->trendChart->rateLines()), 180.0);
    }

    // The history outlives the view: closing it is no break by itself (the
    // frame's sampler goes on recording); only a stretch without values is.
    void theHistoryOutlivesTheView()
    {
        QVERIFY(m_board->goOnline());
        std::uint32_t count = 0;
        {
            auto view = openView();
            runFor(*view, 10, count, 1);
        }
        m_board->clock.advance(std::chrono::seconds(2));
        {
            auto view = openView();
            runFor(*view, 10, count, 1);
            view->trendChart->refresh();
            QCOMPARE(kolven::gTrendHistory.speed().lines().size(), std::size_t(1));
        }
        m_board->clock.advance(std::chrono::seconds(20));
        auto view = openView();
        runFor(*view, 10, count, 1);
        view->trendChart->refresh();
        QCOMPARE(kolven::gTrendHistory.speed().lines().size(), std::size_t(2));
        QCOMPARE(linesDrawn(view->trendChart->speedLines()), std::size_t(2));
    }
};

KOLVEN_QTEST_MAIN(TestTrendChart)
#include "tst_trendchart.moc"
