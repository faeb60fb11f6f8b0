/*
 * Draws bars of trips per spindle from one of two sources: values collected while the link is on
 * line, or the working data set when it is off line. valueRead stores incoming counts by data
 * index, and refresh gathers the values for the current tab, compares them with the last drawn
 * snapshot and redraws only on a difference. Both start with followMode, so a change of link state
 * empties the collected values before they are used. The three bar sets live as long as the chart
 * and are moved in and out of the series as the tab changes.
 */
#include "TripsChart.h"

#include "ChartStyle.h"
#include "ShiftDataTable.h"

#include "base/NumericText.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/TripOutliers.h"
#include "shell/frame/FrameSignals.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace kolven::views {

namespace {

constexpr int kTickMs = 500;

// The data index of spindle 1 in each bar set: the trip counters, the current and the last shift.
struct TripsSet {
    // Each set reserves 36 consecutive indexes from first, whatever the machine's spindle count: 1
    // to 36, 43 to 78 and 85 to 120.
    const char* name;
    int first;
    QColor colour;
    QColor outlierColour;
};
const std::array<TripsSet, 3> kTripsSets{{
    {"Trips", 1, kChartValueBlue, kChartWarning},
    {"Current Shift", 43, kChartValueBlue, kChartWarning},
    {"Last Shift", 85, kChartSecondGrey, kChartWarningLight},
}};

// The sets shown on each tab of the view.
std::vector<int> setsOfTab(int tab)
{
    // Tabs 1 and 2 give the same two sets, and the order here is the order the bars are drawn in.
    return tab == 0 ? std::vector<int>{0} : std::vector<int>{1, 2};
}

bool linkOnline()
{
    return gRSComm && gRSComm->OnlineMode && !gRSComm->CommError;
}

int spindleCount()
{
    // Only two layouts exist, so a count of 25 already gives 36 bars and one of 10 still gives 24.
    return gNumSpindles > 24 ? 36 : 24;
}

// Off line the bars are paler, as the view's own values are greyed then.
QColor faded(const QColor& colour, const QColor& background)
{
    // 45 parts colour to 55 parts background, in whole numbers: a channel of 0 on a background of
    // 240 becomes 132.
    const auto mix = [](int a, int b) { return (a * 45 + b * 55) / 100; };
    return QColor(mix(colour.red(), background.red()), mix(colour.green(), background.green()),
                  mix(colour.blue(), background.blue()));
}

} // namespace

TripsChart::TripsChart(QWidget* parent) : QGroupBox(parent), m_values(kShiftDataCount)
{
    setObjectName(QStringLiteral("fraTripsChart"));
    // The reverse map covers all 36 positions of each set, so a count is stored even when its
    // spindle is beyond those drawn.
    for (const TripsSet& set : kTripsSets)
        for (int s = 0; s < 36; ++s)
            m_indexOf[shiftDataAddress(set.first + s)] = set.first + s;

    m_view = createChartView(this);
    m_view->setObjectName(QStringLiteral("chtTrips"));
    m_view->setMinimumHeight(fontMetrics().height() * 11);
    QChart* chart = m_view->chart();
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(font());
    chart->legend()->setLabelColor(palette().color(QPalette::WindowText));

    m_series = new QBarSeries(chart);
    m_series->setBarWidth(0.8);
    chart->addSeries(m_series);
    m_spindleAxis = new QBarCategoryAxis(chart);
    m_spindleAxis->setTitleText(QStringLiteral("Spindle"));
    m_spindleAxis->setGridLineVisible(false);
    styleAxis(m_spindleAxis, this, palette().color(QPalette::WindowText));
    chart->addAxis(m_spindleAxis, Qt::AlignBottom);
    m_series->attachAxis(m_spindleAxis);
    m_tripsAxis = new QValueAxis(chart);
    m_tripsAxis->setTitleText(QStringLiteral("Trips"));
    m_tripsAxis->setLabelFormat(QStringLiteral("%.0f"));
    styleAxis(m_tripsAxis, this, palette().color(QPalette::WindowText));
    chart->addAxis(m_tripsAxis, Qt::AlignLeft);
    m_series->attachAxis(m_tripsAxis);

    // The colour for selected bars doubles as the outlier marking: refresh selects the outliers
    // and Qt paints them in it.
    for (std::size_t i = 0; i < kTripsSets.size(); ++i) {
        m_sets[i] = new QBarSet(QString::fromLatin1(kTripsSets[i].name), this);
        m_sets[i]->setColor(kTripsSets[i].colour);
        m_sets[i]->setPen(Qt::NoPen);
        m_sets[i]->setSelectedColor(kTripsSets[i].outlierColour);
    }

    m_outliers = new QLabel(this);
    m_outliers->setObjectName(QStringLiteral("lblTripsOutliers"));
    m_outliers->setTextFormat(Qt::PlainText);
    m_outliers->setWordWrap(true);
    m_outliers->setAccessibleDescription(QStringLiteral("Spindles whose trips stand far above the others'"));
    QFont bold = font();
    bold.setBold(true);
    m_outliers->setFont(bold);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_outliers);

    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &TripsChart::refresh);
    // This connection also works while the chart is hidden and the timer is stopped, so a mode
    // change is picked up at once.
    connect(&FrameSignals::instance(), &FrameSignals::onlineModeApplied, this, &TripsChart::refresh);
    m_online = linkOnline();
    // The default snapshot has tab -1, which never equals a real tab, so this first call always
    // draws.
    refresh();
}

void TripsChart::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    m_timer->start();
    // Catches up straight away with what arrived while hidden, without waiting for the first tick.
    refresh();
}

void TripsChart::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QGroupBox::hideEvent(event);
}

void TripsChart::followMode()
{
    const bool online = linkOnline();
    if (online == m_online)
        return;
    // Emptied on a change in either direction, so counts from before a break are not shown as
    // current after it.
    m_online = online;
    // What was read belongs to the spell on line it was read in.
    std::fill(m_values.begin(), m_values.end(), std::nullopt);
}

void TripsChart::forget(int first, int last)
{
    for (int k = first; k <= last; ++k)
        m_values[static_cast<std::size_t>(k)].reset();
}

void TripsChart::valueRead(const std::string& address, const std::string& value)
{
    // Must come before the store: if the link has just come back, clearing afterwards would throw
    // away this new value.
    followMode();
    const auto found = m_indexOf.find(address);
    if (!m_online || found == m_indexOf.end())
        return;
    const int k = found->second;
    const auto trips = static_cast<std::int64_t>(std::llround(numericValue(value)));
    // The reference stays good through the calls to forget, which reset entries in place and only
    // in the other shift's range.
    auto& slot = m_values[static_cast<std::size_t>(k)];
    // A new shift has begun: the other shift's bars read before it are out of date.
    const int current = kTripsSets[1].first;
    const int last = kTripsSets[2].first;
    // A count that falls within the current shift means it was restarted: 120 followed by 3 drops
    // indexes 85 to 120. A first reading has nothing to compare with and drops nothing.
    if (slot && k >= current && k < current + 36 && trips < *slot)
        forget(last, last + 35);
    // The last shift's counts are taken as fixed, so a difference either way means a shift has
    // ended, and indexes 43 to 78 are dropped.
    if (slot && k >= last && k < last + 36 && trips != *slot)
        forget(current, current + 35);
    slot = trips;
}

void TripsChart::showTab(int tab)
{
    m_tab = std::clamp(tab, 0, 2);
    refresh();
}

std::optional<std::int64_t> TripsChart::valueOf(int index) const
{
    if (m_online)
        return m_values[static_cast<std::size_t>(index)];
    const auto i = static_cast<std::size_t>(index);
    // An index beyond the data set counts as unknown instead of being read out of bounds.
    return i < gDataSet.Values.size() ? std::optional<std::int64_t>(gDataSet.Values[i]) : std::nullopt;
}

std::vector<QBarSet*> TripsChart::shownSets() const
{
    const auto list = m_series->barSets();
    return {list.begin(), list.end()};
}

// Values holds the shown sets one after another, and from is where this one starts. Unknown values
// become 0 both in the bars and in trips, which is refilled for the caller's maximum and outlier
// search.
void TripsChart::drawSet(QBarSet* set, const std::vector<std::optional<std::int64_t>>& values, std::size_t from,
                         int spindles, std::vector<std::int64_t>& trips)
{
    trips.clear();
    QList<qreal> bars;
    for (int s = 0; s < spindles; ++s) {
        const auto& v = values[from + static_cast<std::size_t>(s)];
        trips.push_back(v.value_or(0));
        bars.append(static_cast<qreal>(v.value_or(0)));
    }
    // With an unchanged bar count only the bars that differ are replaced; a new spindle count
    // rebuilds the whole set.
    if (set->count() == spindles) {
        for (int s = 0; s < spindles; ++s)
            if (set->at(s) != bars[s])
                set->replace(s, bars[s]);
    } else {
        set->remove(0, set->count());
        set->append(bars);
    }
}

void TripsChart::refresh()
{
    followMode();
    const int spindles = spindleCount();
    const std::vector<int> sets = setsOfTab(m_tab);

    Drawn now{m_tab, spindles, m_online, {}};
    for (int set : sets)
        for (int s = 0; s < spindles; ++s)
            now.values.push_back(valueOf(kTripsSets[static_cast<std::size_t>(set)].first + s));
    // Everything below is skipped when tab, spindle count, mode and values all match, so the
    // regular ticks cost little. Anything new that affects the picture has to be added to Drawn,
    // or its change will not show.
    if (now == m_drawn)
        return;
    m_drawn = now;

    // The names are always 1 to the spindle count, so comparing the count is enough.
    if (m_spindleAxis->count() != spindles) {
        QStringList names;
        for (int s = 1; s <= spindles; ++s)
            names << QString::number(s);
        m_spindleAxis->setCategories(names);
    }

    // The sets of the tab, in order; a shift not read yet on line keeps its
    // place with no bars, so that the bars stand where they stand on the other tab.
    for (QBarSet* set : shownSets())
        m_series->take(set);
    QStringList lines;
    QStringList unread;
    double highest = 0;
    std::vector<std::int64_t> trips;
    for (std::size_t j = 0; j < sets.size(); ++j) {
        const auto& def = kTripsSets[static_cast<std::size_t>(sets[j])];
        const QString name = QString::fromLatin1(def.name);
        // With 24 spindles on a shift tab, the current shift fills positions 0 to 23 and the last
        // shift 24 to 47.
        const std::size_t from = j * static_cast<std::size_t>(spindles);
        const auto begin = now.values.begin() + static_cast<std::ptrdiff_t>(from);
        const auto end = begin + spindles;
        const bool any = std::any_of(begin, end, [](const auto& v) { return v.has_value(); });
        const bool all = std::all_of(begin, end, [](const auto& v) { return v.has_value(); });
        QBarSet* set = m_sets[static_cast<std::size_t>(sets[j])];
        set->setLabel(any ? name : name + QStringLiteral(" (not read yet)"));
        if (!any)
            unread << name;
        const QColor background = palette().color(QPalette::Window);
        set->setColor(m_online ? def.colour : faded(def.colour, background));
        set->setSelectedColor(m_online ? def.outlierColour : faded(def.outlierColour, background));
        drawSet(set, now.values, from, spindles, trips);
        // Clears the previous selection first, because a set with unknown values leaves the loop
        // below without selecting anything.
        set->deselectAllBars();
        m_series->append(set);
        highest = std::max(highest, static_cast<double>(*std::max_element(trips.begin(), trips.end())));
        // Outliers only once every spindle of the set is known.
        if (!all)
            continue;
        const auto outliers = tripOutliers(trips);
        QList<int> indexes;
        // Spindles are numbered from 1, bars from 0.
        for (const auto& o : outliers)
            indexes.append(o.spindle - 1);
        set->selectBars(indexes);
        if (!outliers.empty())
            lines << (sets.size() > 1 ? name + QStringLiteral(" \u2014 ") : QString()) +
                         QString::fromStdString(outlierText(outliers));
    }
    // Leaves a tenth of headroom, with a floor of 5 so that all-zero counts still get a usable
    // axis: 40 gives 44, 2 gives 5. The limits are then widened to round numbers.
    m_tripsAxis->setRange(0, std::max(highest * 1.1, 5.0));
    m_tripsAxis->applyNiceNumbers();
    m_view->chart()->legend()->setVisible(m_series->count() > 1);

    QString caption =
        m_tab == 0 ? QStringLiteral("Trips per Spindle") : QStringLiteral("Trips per Spindle, Current and Last Shift");
    if (!m_online)
        caption += QStringLiteral(" (Working Data Set)");
    setTitle(caption);
    m_view->setAccessibleName(caption);
    QString description = QStringLiteral("Bar chart of the trips of spindles 1 to %1").arg(spindles);
    if (sets.size() > 1)
        description += QStringLiteral(", the current shift beside the last shift");
    if (!unread.isEmpty())
        description += QStringLiteral("; ") + unread.join(QStringLiteral(", ")) +
                       QStringLiteral(" not read yet: shown once its tab has been read");
    m_view->setAccessibleDescription(description + QLatin1Char('.'));

    const bool standOut = !lines.isEmpty();
    m_outliers->setText(standOut ? lines.join(QLatin1Char('\n'))
                                 : QStringLiteral("No spindle stands far above the others."));
    QPalette palette = m_outliers->palette();
    palette.setColor(QPalette::WindowText,
                     standOut ? kChartWarning.darker(130) : this->palette().color(QPalette::WindowText));
    m_outliers->setPalette(palette);
}

} // namespace kolven::views
