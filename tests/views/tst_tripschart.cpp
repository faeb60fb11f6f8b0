#include "QtTestMain.h"
#include "support/ViewSteps.h"
#include "support/ViewsTestBoard.h"

#include "link/TraceToken.h"
#include "shell/core/AppState.h"
#include "views/TripsChart.h"
#include "views/frmData.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace kolven::views;

namespace {

// Spindle s's trips in a block of words from `first`: `each`, but `odd` for the spindles given.
void loadTrips(kolven::board::BoardMemory& memory, int first, std::uint16_t each,
               std::vector<std::pair<int, std::uint16_t>> odd = {})
{
    for (int s = 1; s <= 36; ++s)
        memory.setWord(static_cast<std::uint16_t>(first + 2 * (s - 1)), each);
    for (auto [s, trips] : odd)
        memory.setWord(static_cast<std::uint16_t>(first + 2 * (s - 1)), trips);
}

QList<int> selected(const QBarSet* set)
{
    QList<int> out;
    for (int i = 0; i < set->count(); ++i)
        if (set->isBarSelected(i))
            out.append(i + 1);
    return out;
}

} // namespace

// The Shift Data view's trips chart, fed by the view's own on-line pass against the board model.
class TestTripsChart : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ViewsTestBoard> m_board;

    std::unique_ptr<frmData> openView() { return openDrivenByTest<frmData>(1000, 700); }

    // The bytes of the steps until the visible tab's pass has ended, as trace tokens.
    std::string onePass(frmData& view)
    {
        const std::size_t from = m_board->mark();
        const int reads = view.LastIndex() - view.FirstIndex() + 1 + (view.FirstIndex() == 0 ? 1 : 0);
        runSteps(view, 1 + reads);
        std::string out;
        const auto& log = m_board->port.log();
        for (std::size_t i = from; i < log.size(); ++i)
            out += kolven::traceToken(log[i].direction, log[i].value) + ' ';
        return out;
    }

    QStringList shownNames(const TripsChart& chart) const
    {
        QStringList out;
        for (const QBarSet* set : chart.shownSets())
            out << set->label();
        return out;
    }

private slots:
    void init() { m_board = std::make_unique<ViewsTestBoard>(); }
    void cleanup() { m_board.reset(); }

    // The bars take the values the pass reads for its labels; the bytes on the
    // line are the same with the chart as without it.
    void fedByThePassWithTheByteLogUnchanged()
    {
        loadTrips(m_board->memory, 1020, 7, {{17, 42}});
        QVERIFY(m_board->goOnline());
        auto view = openView();
        QVERIFY(view->tripsChart && view->tripsChart->isVisible());
        onePass(*view);
        const std::string withChart = onePass(*view);
        QVERIFY(!withChart.empty());

        view->tripsChart->refresh();
        const auto sets = view->tripsChart->shownSets();
        QCOMPARE(sets.size(), std::size_t(1));
        QCOMPARE(sets[0]->count(), 24);
        QCOMPARE(sets[0]->at(16), 42.0);
        QCOMPARE(sets[0]->at(0), 7.0);
        QCOMPARE(selected(sets[0]), QList<int>{17});
        QCOMPARE(view->tripsChart->outlierLine()->text(), QStringLiteral("Spindle 17: 42 trips, 6 \u00d7 the median"));
        QCOMPARE(view->tripsChart->spindleAxis()->count(), 24);
        QCOMPARE(view->tripsChart->title(), QStringLiteral("Trips per Spindle"));

        delete view->tripsChart;
        QCOMPARE(onePass(*view), withChart);
    }

    // The shift tabs put the current and the last shift side by side; on line a
    // shift has bars once its tab has been read.
    void shiftTabsShowBothShifts()
    {
        gNumSpindles = 36;
        loadTrips(m_board->memory, 1124, 4, {{30, 25}});
        loadTrips(m_board->memory, 1224, 3);
        QVERIFY(m_board->goOnline());
        auto view = openView();
        view->tbsData->setCurrentIndex(1);
        onePass(*view);
        onePass(*view);
        view->tripsChart->refresh();
        QCOMPARE(shownNames(*view->tripsChart), (QStringList{"Current Shift", "Last Shift (not read yet)"}));
        QCOMPARE(view->tripsChart->shownSets()[0]->count(), 36);
        QCOMPARE(view->tripsChart->shownSets()[1]->sum(), 0.0);
        QCOMPARE(view->tripsChart->outlierLine()->text(),
                 QStringLiteral("Current Shift \u2014 Spindle 30: 25 trips, 6.3 \u00d7 the median"));

        view->tbsData->setCurrentIndex(2);
        onePass(*view);
        onePass(*view);
        view->tripsChart->refresh();
        QCOMPARE(shownNames(*view->tripsChart), (QStringList{"Current Shift", "Last Shift"}));
        QCOMPARE(view->tripsChart->shownSets()[1]->at(0), 3.0);
        QCOMPARE(selected(view->tripsChart->shownSets()[1]), QList<int>{});
        QCOMPARE(view->tripsChart->title(), QStringLiteral("Trips per Spindle, Current and Last Shift"));
    }

    // Off line the chart shows the working data set, never values read before.
    void offlineShowsTheWorkingDataSet()
    {
        loadTrips(m_board->memory, 1020, 9);
        QVERIFY(m_board->goOnline());
        auto view = openView();
        onePass(*view);
        m_board->link.OnlineMode = false;
        m_board->link.CloseRSComm();
        for (int s = 0; s < 36; ++s) {
            gDataSet.Values[static_cast<std::size_t>(1 + s)] = 2;
            gDataSet.Values[static_cast<std::size_t>(43 + s)] = 1;
            gDataSet.Values[static_cast<std::size_t>(85 + s)] = 1;
        }
        gDataSet.Values[43 + 4] = 12;
        gDataSet.Values[85 + 4] = 8;
        runSteps(*view, 2);
        QVERIFY(view->OfflineShown());
        view->tripsChart->refresh();
        QCOMPARE(view->tripsChart->shownSets()[0]->at(0), 2.0);
        QCOMPARE(view->tripsChart->title(), QStringLiteral("Trips per Spindle (Working Data Set)"));

        view->tbsData->setCurrentIndex(1);
        view->tripsChart->refresh();
        QCOMPARE(shownNames(*view->tripsChart), (QStringList{"Current Shift", "Last Shift"}));
        QCOMPARE(view->tripsChart->outlierLine()->text(),
                 QStringLiteral("Current Shift \u2014 Spindle 5: 12 trips, 12 \u00d7 the median\n"
                                "Last Shift \u2014 Spindle 5: 8 trips, 8 \u00d7 the median"));
        QVERIFY(view->tripsChart->chartView()->accessibleDescription().contains("spindles 1 to 24"));
    }
};

KOLVEN_QTEST_MAIN(TestTripsChart)
#include "tst_tripschart.moc"
