#include "TrendChart.h"

#include "ChartStyle.h"

#include "base/NumericText.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/frame/FrameSignals.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kolven::views {

namespace {

constexpr int kTickMs = 500;
constexpr std::int64_t kShortestRedrawMs = 1000;
constexpr std::int64_t kLongestRedrawMs = 5000;
constexpr int kSpeedIndex = 0;
constexpr int kBlowoffsIndex = 4;

const Clock*& clockInUse()
{
    static const Clock* clock = nullptr;
    return clock;
}

const Clock& trendClock()
{
    static SystemClock system;
    const Clock* set = clockInUse();
    return set ? *set : system;
}

bool linkOnline()
{
    return gRSComm && gRSComm->OnlineMode && !gRSComm->CommError;
}

std::int64_t msOf(TimePoint t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// An axis from 0 that leaves room above the highest value, on round numbers.
void fitAxis(QValueAxis* axis, double highest, double atLeast)
{
    axis->setRange(0, std::max(highest * 1.1, atLeast));
    axis->applyNiceNumbers();
}

} // namespace

void TrendChart::setClock(const Clock* clock)
{
    clockInUse() = clock;
}

TrendChart::TrendChart(QWidget* parent) : QGroupBox(QStringLiteral("Last 60 Minutes"), parent)
{
    setObjectName(QStringLiteral("fraTrend"));
    m_view = createChartView(this);
    m_view->setObjectName(QStringLiteral("chtTrend"));
    m_view->setAccessibleName(title());
    m_view->setMinimumHeight(fontMetrics().height() * 12);
    QChart* chart = m_view->chart();

    m_time = new QDateTimeAxis(chart);
    m_time->setFormat(QStringLiteral("HH:mm"));
    m_time->setTickCount(7);
    styleAxis(m_time, this, palette().color(QPalette::WindowText));
    chart->addAxis(m_time, Qt::AlignBottom);

    m_speedAxis = new QValueAxis(chart);
    m_speedAxis->setTitleText(QStringLiteral("Cans a minute"));
    m_speedAxis->setLabelFormat(QStringLiteral("%.0f"));
    styleAxis(m_speedAxis, this, kChartValueBlue);
    chart->addAxis(m_speedAxis, Qt::AlignLeft);

    m_rateAxis = new QValueAxis(chart);
    m_rateAxis->setTitleText(QStringLiteral("Blow-offs a minute"));
    m_rateAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_rateAxis->setGridLineVisible(false);
    styleAxis(m_rateAxis, this, kChartBlowoffRed);
    chart->addAxis(m_rateAxis, Qt::AlignRight);
    fitAxis(m_speedAxis, 0, 100);
    fitAxis(m_rateAxis, 0, 10);

    m_offline = new QLabel(QStringLiteral("Off line"), this);
    m_offline->setObjectName(QStringLiteral("lblTrendOffline"));
    m_offline->setAlignment(Qt::AlignCenter);
    m_offline->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_offline->setFont(big);
    QPalette grey = m_offline->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    m_offline->setPalette(grey);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_view, 0, 0);
    layout->addWidget(m_offline, 0, 0);

    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &TrendChart::tick);
    connect(&FrameSignals::instance(), &FrameSignals::onlineModeApplied, this, &TrendChart::followMode);
    m_online = linkOnline();
    refresh();
}

TrendChart::~TrendChart()
{
    gTrendHistory.breakLines();
}

void TrendChart::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    m_timer->start();
    followMode();
    refresh();
}

void TrendChart::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    // Nothing is read for the trend while the view is away.
    gTrendHistory.breakLines();
    QGroupBox::hideEvent(event);
}

void TrendChart::valueRead(int index, const std::string& value)
{
    followMode();
    if (!m_online || (index != kSpeedIndex && index != kBlowoffsIndex))
        return;
    const TimePoint at = trendClock().now();
    if (index == kSpeedIndex)
        gTrendHistory.addSpeed(at, numericValue(value));
    else
        gTrendHistory.addBlowoffs(at, numericValue(value));
}

void TrendChart::followMode()
{
    const bool online = linkOnline();
    if (online == m_online)
        return;
    m_online = online;
    gTrendHistory.breakLines();
    refresh();
}

std::int64_t TrendChart::pixelMs() const
{
    const qreal width = std::max<qreal>(m_view->chart()->plotArea().width(), 100);
    const std::int64_t spanMs = std::chrono::duration_cast<std::chrono::milliseconds>(TrendSeries::kSpan).count();
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(spanMs / width));
}

void TrendChart::tick()
{
    followMode();
    // The picture changes when time has moved the plot by a pixel (about four
    // seconds of the hour); redrawing more often would only cost time.
    const std::int64_t due = std::clamp(pixelMs(), kShortestRedrawMs, kLongestRedrawMs);
    if (m_online && QDateTime::currentMSecsSinceEpoch() - m_drawnAtMs >= due)
        refresh();
}

QLineSeries* TrendChart::addLine(QValueAxis* axis, const QColor& colour)
{
    auto* series = new QLineSeries(m_view->chart());
    QPen pen(colour);
    pen.setWidthF(1.6);
    series->setPen(pen);
    m_view->chart()->addSeries(series);
    series->attachAxis(m_time);
    series->attachAxis(axis);
    return series;
}

void TrendChart::drawLines(std::vector<QLineSeries*>& pool, const std::vector<TrendLine>& lines, QValueAxis* axis,
                           const QColor& colour, std::int64_t offsetMs, double& highest)
{
    // A pixel of the plot spans several samples: each line keeps the lowest and
    // the highest value of every pixel's time, in their order, and its own ends,
    // which looks the same and costs a fraction to draw. Pixels are counted from
    // a fixed time, so that a point stays where it is from one redraw to the next.
    const std::int64_t pixel = pixelMs();
    const auto columns = static_cast<std::size_t>(std::max<qreal>(m_view->chart()->plotArea().width(), 100));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= pool.size())
            pool.push_back(addLine(axis, colour));
        const TrendLine& line = lines[i];
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(std::min<std::size_t>(line.size(), 2 * columns + 4)));
        auto point = [&](const TrendPoint& p) { return QPointF(static_cast<qreal>(msOf(p.at) + offsetMs), p.value); };
        std::size_t from = 0;
        std::size_t last = line.size();
        while (from < line.size()) {
            const std::int64_t column = (msOf(line[from].at) + offsetMs) / pixel;
            std::size_t to = from;
            std::size_t low = from;
            std::size_t high = from;
            while (to < line.size() && (msOf(line[to].at) + offsetMs) / pixel == column) {
                if (line[to].value < line[low].value)
                    low = to;
                if (line[to].value > line[high].value)
                    high = to;
                ++to;
            }
            // The line's own ends, and the pixel's extremes, each once and in time order.
            const std::size_t early = std::min(low, high);
            const std::size_t late = std::max(low, high);
            for (std::size_t pick : {from == 0 ? from : early, early, late, to == line.size() ? to - 1 : late}) {
                if (pick != last) {
                    points.append(point(line[pick]));
                    last = pick;
                }
            }
            highest = std::max(highest, line[high].value);
            from = to;
        }
        pool[i]->replace(points);
    }
    for (std::size_t i = lines.size(); i < pool.size(); ++i)
        if (pool[i]->count() > 0)
            pool[i]->clear();
    // Lines that have aged out of the hour leave series behind; a few are kept for the next breaks.
    while (pool.size() > lines.size() + 2) {
        m_view->chart()->removeSeries(pool.back());
        delete pool.back();
        pool.pop_back();
    }
}

void TrendChart::refresh()
{
    followMode();
    const TimePoint now = trendClock().now();
    const std::int64_t wallNow = QDateTime::currentMSecsSinceEpoch();
    m_drawnAtMs = wallNow;
    const std::int64_t offsetMs = wallNow - msOf(now);
    const std::int64_t spanMs = std::chrono::duration_cast<std::chrono::milliseconds>(TrendSeries::kSpan).count();
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(wallNow - spanMs), QDateTime::fromMSecsSinceEpoch(wallNow));
    gTrendHistory.forgetOlderThanSpan(now);
    m_offline->setVisible(!m_online);

    if (!m_online) {
        // Never the last live values as if they were current.
        double none = 0;
        drawLines(m_speedLines, {}, m_speedAxis, kChartValueBlue, offsetMs, none);
        drawLines(m_rateLines, {}, m_rateAxis, kChartBlowoffRed, offsetMs, none);
        m_drawnRevision = ~std::uint64_t{0};
        m_view->setAccessibleDescription(QStringLiteral("Off line: no live values."));
        return;
    }
    // The points keep their places on the time axis unless the history changed
    // or the computer's clock was set.
    if (m_drawnRevision == gTrendHistory.revision() && std::llabs(offsetMs - m_drawnOffsetMs) < 500)
        return;
    m_drawnRevision = gTrendHistory.revision();
    m_drawnOffsetMs = offsetMs;

    const auto speed = gTrendHistory.speed().lines();
    const auto rate = ratePerMinute(gTrendHistory.blowoffs().lines());
    double highestSpeed = 0;
    double highestRate = 0;
    drawLines(m_speedLines, speed, m_speedAxis, kChartValueBlue, offsetMs, highestSpeed);
    drawLines(m_rateLines, rate, m_rateAxis, kChartBlowoffRed, offsetMs, highestRate);
    fitAxis(m_speedAxis, highestSpeed, 100);
    fitAxis(m_rateAxis, highestRate, 10);
    describe(speed, rate);
}

void TrendChart::describe(const std::vector<TrendLine>& speed, const std::vector<TrendLine>& rate)
{
    const QLocale locale;
    QStringList parts;
    if (!speed.empty())
        parts << QStringLiteral("machine speed %1 cans a minute")
                     .arg(locale.toString(static_cast<qlonglong>(std::llround(speed.back().back().value))));
    if (!rate.empty())
        parts << QStringLiteral("%1 blow-offs a minute")
                     .arg(locale.toString(static_cast<qlonglong>(std::llround(rate.back().back().value))));
    QString text = QStringLiteral("Machine speed and blow-offs a minute over the last 60 minutes");
    if (!parts.isEmpty())
        text += QStringLiteral("; latest: ") + parts.join(QStringLiteral(", "));
    m_view->setAccessibleDescription(text + QLatin1Char('.'));
}

} // namespace kolven::views
