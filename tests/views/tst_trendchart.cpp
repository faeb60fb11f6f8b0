#include "QtTestMain.h"
#include "support/ViewSteps.h"
#include "support/ViewsTestBoard.h"

#include "link/TraceToken.h"
#include "shell/core/AppState.h"
#include "shell/core/TrendHistory.h"
#include "shell/core/TrendWindow.h"
#include "shell/frame/FrameSignals.h"
#include "views/ChartStyle.h"
#include "views/TrendChart.h"
#include "views/frmMain.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>

#include <memory>

using kolven::views::TrendChart;
using namespace std::chrono_literals;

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

    // A restart spike of 130 a minute among rates of about 6 does not flatten
    // them: the right axis covers the bulk and the spike is marked at its top.
    void rightAxisOnTheBulkWithClippedPeaksMarked()
    {
        QVERIFY(m_board->goOnline());
        TrendChart chart;
        chart.resize(1000, 300);
        chart.show();
        const kolven::TimePoint t0 = m_board->clock.now();
        double count = 0;
        for (int s = 0; s <= 3600; ++s) {
            // 6 a minute for an hour, and once 65 at a stroke (130 a minute over the rate's half minute).
            count += s == 1800 ? 65 : 0.1;
            kolven::gTrendHistory.addBlowoffs(t0 + std::chrono::seconds(s), std::floor(count));
            kolven::gTrendHistory.addSpeed(t0 + std::chrono::seconds(s), 1150);
        }
        m_board->clock.advance(std::chrono::seconds(3600));
        chart.refresh();
        QVERIFY2(chart.rateAxis()->max() <= 10, qPrintable(QString::number(chart.rateAxis()->max())));
        QVERIFY(chart.clippedPeaks()->count() > 0);
        for (const QPointF& mark : chart.clippedPeaks()->points())
            QVERIFY(mark.y() <= chart.rateAxis()->max() && mark.y() >= 0.95 * chart.rateAxis()->max());
    }

    // The span, zoom with the wheel, back to live, the readout under the mouse,
    // and Export from the context menu asks the frame for it.
    void spanZoomCursorAndExport()
    {
        QVERIFY(m_board->goOnline());
        TrendChart chart;
        chart.resize(1000, 300);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        const kolven::TimePoint t0 = m_board->clock.now();
        for (int s = 0; s <= 1200; ++s) {
            kolven::gTrendHistory.addSpeed(t0 + std::chrono::seconds(s), 1000 + s);
            kolven::gTrendHistory.addBlowoffs(t0 + std::chrono::seconds(s), s / 10);
        }
        m_board->clock.advance(std::chrono::seconds(1200));
        chart.refresh();
        QCOMPARE(chart.title(), QStringLiteral("Last 60 Minutes"));
        QCOMPARE(chart.spanChoice()->currentText(), QStringLiteral("1 hour"));
        QVERIFY(!chart.liveButton()->isEnabled());

        chart.spanChoice()->setCurrentIndex(0);
        emit chart.spanChoice()->activated(0);
        QCOMPARE(chart.title(), QStringLiteral("Last 10 Minutes"));
        QCOMPARE(kolven::gTrendWindow.span(), kolven::Duration(10min));
        const qint64 shownMs = chart.timeAxis()->min().msecsTo(chart.timeAxis()->max());
        QCOMPARE(shownMs, qint64(600000));

        // One wheel notch in over the middle of the plot: a smaller span, fixed in time.
        QWidget* viewport = chart.chartView()->viewport();
        const QRectF plot = chart.chartView()->chart()->plotArea();
        const QPoint middle = chart.chartView()->mapFromScene(plot.center());
        QWheelEvent wheel(middle, viewport->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QVERIFY(!kolven::gTrendWindow.live());
        QVERIFY(chart.timeAxis()->min().msecsTo(chart.timeAxis()->max()) < shownMs);
        QVERIFY(chart.liveButton()->isEnabled());
        QVERIFY(!chart.title().startsWith(QStringLiteral("Last")));
        QCOMPARE(chart.spanChoice()->currentIndex(), -1); // eight minutes is none of the choices

        // The readout: the time and both values under the mouse.
        QTest::mouseMove(viewport, middle);
        QVERIFY2(chart.cursorText()->text().contains(QStringLiteral(" cans a minute")),
                 qPrintable(chart.cursorText()->text()));
        QVERIFY(chart.cursorText()->text().contains(QStringLiteral("blow-offs a minute")));
        QVERIFY(!chart.cursorText()->text().contains(QStringLiteral("- cans")));

        QTest::mouseClick(chart.liveButton(), Qt::LeftButton);
        QVERIFY(kolven::gTrendWindow.live());

        QSignalSpy asked(&kolven::FrameSignals::instance(), &kolven::FrameSignals::exportTrendRequested);
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("&Export Trend..."))
                    action->trigger();
            menu->close();
        });
        emit chart.chartView()->customContextMenuRequested(middle);
        QCOMPARE(asked.count(), 1);
    }
};

KOLVEN_QTEST_MAIN(TestTrendChart)
#include "tst_trendchart.moc"
