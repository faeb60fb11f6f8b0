/*
 * Draws machine speed and blow-offs a minute over a time window, with a cursor readout, zooming,
 * dragging and an off line state. valueRead() adds samples to the global gTrendHistory, while the
 * mouse, the span box and the menu change the global gTrendWindow; refresh() reads both and
 * redraws the curves. A timer calls tick(), which asks for a refresh only when one is due. Samples
 * carry the trend clock's time and the axis shows wall time, so the difference between the two
 * clocks is applied wherever one is turned into the other.
 */
#include "TrendChart.h"

#include "ChartStyle.h"

#include "base/NumericText.h"
#include "link/RSComm.h"
#include "shell/core/AppState.h"
#include "shell/core/TrendWindow.h"
#include "shell/frame/FrameSignals.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLineItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kolven::views {

namespace {

// The timer only checks whether a redraw is due, so a change of the link's state shows within
// about half a second even when the redraw interval is longer.
constexpr int kTickMs = 500;
constexpr std::int64_t kShortestRedrawMs = 1000;
constexpr std::int64_t kLongestRedrawMs = 5000;
// Indices of the values that valueRead() keeps; it ignores all others.
constexpr int kSpeedIndex = 0;
constexpr int kBlowoffsIndex = 4;
// The right axis covers this share of the rates shown, with room above.
constexpr double kBulkShare = 0.98;
constexpr double kBulkRoom = 1.25;
const QColor kOfflineSpeed{140, 150, 190};
const QColor kOfflineRate{190, 150, 150};

// Runs parallel to TrendWindow::kSpans: the position in the box or the menu is used directly as
// the index there, so both lists must keep the same order and length.
constexpr const char* kSpanNames[] = {"10 minutes", "1 hour", "8 hours"};

bool linkOnline()
{
    // A missing link object counts as off line, as does a link in online mode that has a
    // communication error.
    return gRSComm && gRSComm->OnlineMode && !gRSComm->CommError;
}

std::int64_t msOf(TimePoint t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

Duration msDuration(double ms)
{
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms));
}

// An axis from 0 that leaves room above `top`, on round numbers.
void fitAxis(QValueAxis* axis, double top, double atLeast)
{
    axis->setRange(0, std::max(top, atLeast));
    axis->applyNiceNumbers();
}

QString spanTitle(Duration span)
{
    // Whole hours are used from two hours up: 120 minutes gives "Last 2 Hours", but 60 gives "Last
    // 60 Minutes" and 150 gives "Last 150 Minutes". Seconds left over from zooming are cut off.
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(span).count();
    if (minutes >= 120 && minutes % 60 == 0)
        return QStringLiteral("Last %1 Hours").arg(minutes / 60);
    return QStringLiteral("Last %1 Minutes").arg(minutes);
}

// The value of `lines` nearest to `at`, if one lies within `reach`.
std::optional<double> valueNear(const std::vector<TrendLine>& lines, TimePoint at, Duration reach)
{
    std::optional<double> best;
    // Starting from the reach makes it the limit: a point exactly that far away still counts, and
    // one beyond it never becomes the best.
    Duration bestDistance = reach;
    for (const TrendLine& line : lines) {
        // The binary search needs each line sorted by time. It finds the first point not before
        // `at`, so the nearest one is either that point or its predecessor. With points at 10 s
        // and 14 s and `at` at 11 s it finds 14 s, 3 s away, and the predecessor wins with 1 s.
        auto it =
            std::lower_bound(line.begin(), line.end(), at, [](const TrendPoint& p, TimePoint t) { return p.at < t; });
        // Where there is no predecessor, line.end() stands in for it and is skipped below; an
        // empty line therefore yields nothing.
        for (auto candidate : {it, it == line.begin() ? line.end() : std::prev(it)}) {
            if (candidate == line.end())
                continue;
            const Duration distance = candidate->at > at ? candidate->at - at : at - candidate->at;
            if (distance <= bestDistance) {
                bestDistance = distance;
                best = candidate->value;
            }
        }
    }
    return best;
}

} // namespace

void TrendChart::setClock(const Clock* clock)
{
    setTrendClock(clock);
}

// Builds the chart with its axes, overlays and controls. The closing refresh() uses nearly all of
// these members, so new ones that it touches must be created before that call.
TrendChart::TrendChart(QWidget* parent) : QGroupBox(spanTitle(gTrendWindow.span()), parent)
{
    setObjectName(QStringLiteral("fraTrend"));
    m_view = createChartView(this);
    m_view->setObjectName(QStringLiteral("chtTrend"));
    m_view->setAccessibleName(QStringLiteral("Trend"));
    m_view->setMinimumHeight(fontMetrics().height() * 12);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without tracking, move events would arrive only while a button is held, and the cursor
    // readout would not follow the pointer.
    m_view->viewport()->setMouseTracking(true);
    // The chart view is a scroll area, whose mouse and wheel events go to its viewport, so the
    // filter has to sit there.
    m_view->viewport()->installEventFilter(this);
    m_view->setToolTip(QStringLiteral("Wheel: zoom. Drag: move in time. Double click: back to live. "
                                      "Right click: span and export."));
    connect(m_view, &QWidget::customContextMenuRequested, this, &TrendChart::contextMenu);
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

    // Peaks above the right axis: a mark at the top edge where each one is.
    m_clipped = new QScatterSeries(chart);
    m_clipped->setObjectName(QStringLiteral("clippedPeaks"));
    m_clipped->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    m_clipped->setMarkerSize(9);
    m_clipped->setColor(kChartBlowoffRed);
    m_clipped->setBorderColor(kChartBlowoffRed);
    chart->addSeries(m_clipped);
    // A series can be attached only to axes the chart already has, and only once it is in the
    // chart itself; hence the axes are added first.
    m_clipped->attachAxis(m_time);
    m_clipped->attachAxis(m_rateAxis);

    m_cursorLine = new QGraphicsLineItem(chart);
    m_cursorLine->setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
    m_cursorLine->setZValue(100);
    m_cursorLine->hide();

    m_offline = new QLabel(QStringLiteral("Off line"), this);
    m_offline->setObjectName(QStringLiteral("lblTrendOffline"));
    m_offline->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label lies over the plot in the same grid cell; letting the mouse through keeps wheel,
    // drag and cursor working while it is shown.
    m_offline->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_offline->setFont(big);
    QPalette grey = m_offline->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    m_offline->setPalette(grey);

    m_span = new QComboBox(this);
    m_span->setObjectName(QStringLiteral("cboTrendSpan"));
    m_span->setAccessibleName(QStringLiteral("Span"));
    for (const char* name : kSpanNames)
        m_span->addItem(QString::fromLatin1(name));
    m_span->setFocusPolicy(Qt::StrongFocus);
    // activated() comes only from a choice by the user, so showSpanChoice() can set the box from
    // code without coming back to spanChosen().
    connect(m_span, &QComboBox::activated, this, &TrendChart::spanChosen);
    m_live = new QPushButton(QStringLiteral("&Live"), this);
    m_live->setObjectName(QStringLiteral("cmdTrendLive"));
    // Keeps Enter in a surrounding dialog from pressing this button.
    m_live->setAutoDefault(false);
    m_live->setToolTip(QStringLiteral("Back to the last minutes up to now"));
    connect(m_live, &QPushButton::clicked, this, [this] {
        gTrendWindow.goLive();
        refresh();
    });
    m_cursorText = new QLabel(this);
    m_cursorText->setObjectName(QStringLiteral("lblTrendCursor"));
    m_cursorText->setTextFormat(Qt::PlainText);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    auto* spanLabel = new QLabel(QStringLiteral("&Span:"), this);
    spanLabel->setBuddy(m_span);
    controls->addWidget(spanLabel);
    controls->addWidget(m_span);
    controls->addWidget(m_live);
    controls->addSpacing(12);
    controls->addWidget(m_cursorText, 1);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(controls, 0, 0);
    layout->addWidget(m_view, 1, 0);
    layout->addWidget(m_offline, 1, 0);
    layout->setRowStretch(1, 1);

    // The timer is only prepared here; showEvent() starts it and hideEvent() stops it.
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &TrendChart::tick);
    connect(&FrameSignals::instance(), &FrameSignals::onlineModeApplied, this, &TrendChart::refresh);
    showSpanChoice();
    refresh();
}

TrendChart::~TrendChart() = default;

void TrendChart::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    m_timer->start();
    // No ticks came while the chart was hidden, so the picture is brought up to date at once
    // instead of at the next one that is due.
    refresh();
}

void TrendChart::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QGroupBox::hideEvent(event);
}

// Stores a reading under the trend clock's present time. It draws nothing: the new point appears
// with the next refresh(), so frequent reads do not cause frequent redraws.
void TrendChart::valueRead(int index, const std::string& value)
{
    if (!linkOnline() || (index != kSpeedIndex && index != kBlowoffsIndex))
        return;
    const TimePoint at = trendClock().now();
    // A reading can arrive before refresh() has noticed that the link is back, so the history is
    // told here as well, ahead of the sample.
    gTrendHistory.cameOnline();
    if (index == kSpeedIndex)
        gTrendHistory.addSpeed(at, numericValue(value));
    else
        gTrendHistory.addBlowoffs(at, numericValue(value));
}

void TrendChart::spanChosen(int index)
{
    // Guards the array access, including the -1 that a combo box uses for no selection.
    if (index < 0 || index >= static_cast<int>(std::size(TrendWindow::kSpans)))
        return;
    gTrendWindow.setSpan(TrendWindow::kSpans[index]);
    refresh();
}

void TrendChart::showSpanChoice()
{
    // Stays -1 when the span matches none of the fixed ones, which empties the box.
    int index = -1;
    for (std::size_t i = 0; i < std::size(TrendWindow::kSpans); ++i)
        if (TrendWindow::kSpans[i] == gTrendWindow.span())
            index = static_cast<int>(i);
    // A span zoomed to is none of the choices: the box shows none then.
    if (m_span->currentIndex() != index)
        m_span->setCurrentIndex(index);
    m_live->setEnabled(!gTrendWindow.live());
}

void TrendChart::contextMenu(const QPoint& at)
{
    QMenu menu(this);
    for (std::size_t i = 0; i < std::size(kSpanNames); ++i) {
        QAction* span = menu.addAction(QStringLiteral("Last ") + QString::fromLatin1(kSpanNames[i]));
        span->setCheckable(true);
        // A fixed span is ticked only while the window is live; after a move back in time no entry
        // is ticked, even if the length matches.
        span->setChecked(gTrendWindow.live() && gTrendWindow.span() == TrendWindow::kSpans[i]);
        connect(span, &QAction::triggered, this, [this, i] { spanChosen(static_cast<int>(i)); });
    }
    menu.addSeparator();
    QAction* exportTrend = menu.addAction(QStringLiteral("&Export Trend..."));
    connect(exportTrend, &QAction::triggered, &FrameSignals::instance(), &FrameSignals::exportTrendRequested);
    menu.exec(m_view->mapToGlobal(at));
}

bool TrendChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view->viewport())
        return QGroupBox::eventFilter(watched, event);
    const QRectF plot = m_view->chart()->plotArea();
    // Turns a viewport position into wall time by its share of the plot's width. Halfway across an
    // axis from 10:00 to 11:00 gives 10:30; positions outside the plot take the nearer end, and a
    // plot without width gives the right end.
    auto wallAt = [&](const QPointF& viewportPos) {
        const QPointF scene = m_view->mapToScene(viewportPos.toPoint());
        const double share = plot.width() > 0 ? (scene.x() - plot.left()) / plot.width() : 1.0;
        const double min = static_cast<double>(m_time->min().toMSecsSinceEpoch());
        const double max = static_cast<double>(m_time->max().toMSecsSinceEpoch());
        return static_cast<qint64>(min + std::clamp(share, 0.0, 1.0) * (max - min));
    };
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A full wheel notch is 120 units; smaller movements round to 0 and are swallowed without
        // zooming.
        const int steps = wheel->angleDelta().y() / 120;
        if (steps == 0)
            return true;
        const TimePoint now = trendClock().now();
        const TimePoint at = TimePoint(std::chrono::milliseconds(wallAt(wheel->position()) - wallOffsetMs()));
        // Each notch multiplies by 0.8: two notches up pass 0.64, one notch down passes 1.25. The
        // time under the pointer goes along in trend clock time.
        gTrendWindow.zoom(std::pow(0.8, steps), at, now);
        refresh();
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons fall through to the base class, so a right click is not taken for a drag.
        if (mouse->button() == Qt::LeftButton) {
            m_dragging = true;
            m_dragX = mouse->position().toPoint().x();
            m_view->viewport()->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            m_view->viewport()->unsetCursor();
            return true;
        }
        break;
    // Qt sends this in place of the second press, so the second click does not start a drag.
    case QEvent::MouseButtonDblClick:
        gTrendWindow.goLive();
        refresh();
        return true;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = mouse->position().toPoint().x();
        if (m_dragging) {
            // Dragging to the right gives a negative duration: 10 pixels at 750 ms each pass -7500
            // ms. m_dragX then moves along, so each event adds only its own step.
            const double ms = -static_cast<double>(x - m_dragX) * static_cast<double>(pixelMs());
            m_dragX = x;
            gTrendWindow.pan(msDuration(ms), trendClock().now());
            refresh();
        }
        // Comes after the refresh, so that the pointer's time is read from the axis as it stands
        // after the move.
        showCursorAt(wallAt(mouse->position()));
        return true;
    }
    case QEvent::Leave:
        // A negative time means that there is no cursor; refresh() then leaves the line and the
        // text alone.
        m_cursorMs = -1;
        m_cursorLine->hide();
        m_cursorText->clear();
        break;
    default:
        break;
    }
    return QGroupBox::eventFilter(watched, event);
}

void TrendChart::showCursorAt(qint64 wallMs)
{
    m_cursorMs = wallMs;
    const TimePoint at = TimePoint(std::chrono::milliseconds(wallMs - wallOffsetMs()));
    // Three pixels' time, but at least 5 s. On a plot 800 pixels wide, 10 minutes give 2.25 s and
    // so 5 s, while 8 hours give 108 s. Where no sample lies that near, as in a longer gap, the
    // text shows "-".
    const Duration reach = std::max<Duration>(std::chrono::milliseconds(3 * pixelMs()), 5s);
    // Looks in the full history rather than in the drawn points, which drawLines() has thinned
    // out.
    const auto speed = valueNear(gTrendHistory.speed().lines(), at, reach);
    const auto rate = valueNear(ratePerMinute(gTrendHistory.blowoffs().lines()), at, reach);
    const QLocale locale;
    QString text = QDateTime::fromMSecsSinceEpoch(wallMs).toString(QStringLiteral("HH:mm:ss"));
    text += QStringLiteral("   ") + (speed ? locale.toString(static_cast<qlonglong>(std::llround(*speed))) : "-") +
            QStringLiteral(" cans a minute   ") + (rate ? locale.toString(*rate, 'f', 1) : QStringLiteral("-")) +
            QStringLiteral(" blow-offs a minute");
    m_cursorText->setText(text);

    QChart* chart = m_view->chart();
    const QRectF plot = chart->plotArea();
    const double min = static_cast<double>(m_time->min().toMSecsSinceEpoch());
    const double max = static_cast<double>(m_time->max().toMSecsSinceEpoch());
    // The reverse of wallAt in eventFilter(); the test avoids a division by zero on an axis
    // without length.
    const double x = max > min ? plot.left() + (static_cast<double>(wallMs) - min) / (max - min) * plot.width() : 0;
    m_cursorLine->setLine(x, plot.top(), x, plot.bottom());
    m_cursorLine->show();
}

// The time one pixel of the plot covers: 10 minutes over 800 pixels are 750 ms. The width counts
// as at least 100, for a chart not laid out yet, and the result is at least 1 because drawLines()
// and markClipped() divide by it.
std::int64_t TrendChart::pixelMs() const
{
    const qreal width = std::max<qreal>(m_view->chart()->plotArea().width(), 100);
    const std::int64_t spanMs = std::chrono::duration_cast<std::chrono::milliseconds>(gTrendWindow.span()).count();
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(static_cast<double>(spanMs) / width));
}

// What must be added to a trend clock time in milliseconds to get wall time, and subtracted to go
// back. It is worked out anew on each call, so it follows a change of the computer's clock.
qint64 TrendChart::wallOffsetMs() const
{
    return QDateTime::currentMSecsSinceEpoch() - msOf(trendClock().now());
}

void TrendChart::tick()
{
    // The picture changes when time has moved the plot by a pixel; redrawing
    // more often would only cost time.
    const std::int64_t due = std::clamp(pixelMs(), kShortestRedrawMs, kLongestRedrawMs);
    // With 800 pixels, 10 minutes would be due after 750 ms and are held to 1 s, 1 hour is due
    // after 4.5 s, and 8 hours would need 36 s and are held to 5 s. A change of the link's state
    // does not wait for this.
    if (QDateTime::currentMSecsSinceEpoch() - m_drawnAtMs >= due || linkOnline() != m_online)
        refresh();
}

QLineSeries* TrendChart::addLine(QValueAxis* axis)
{
    auto* series = new QLineSeries(m_view->chart());
    m_view->chart()->addSeries(series);
    series->attachAxis(m_time);
    series->attachAxis(axis);
    return series;
}

// Puts each line into a series of its own, so that breaks between lines stay open. Series are
// reused from `pool` by position, and `highest` is only ever raised, so the caller sets its
// starting value.
void TrendChart::drawLines(std::vector<QLineSeries*>& pool, const std::vector<TrendLine>& lines, QValueAxis* axis,
                           const QColor& colour, std::int64_t offsetMs, double& highest)
{
    // A pixel of the plot spans several samples: each line keeps the lowest and
    // the highest value of every pixel's time, in their order, and its own ends,
    // which looks the same and costs a fraction to draw. Pixels are counted from
    // a fixed time, so that a point stays where it is from one redraw to the next.
    const std::int64_t pixel = pixelMs();
    const auto columns = static_cast<std::size_t>(std::max<qreal>(m_view->chart()->plotArea().width(), 100));
    QPen pen(colour);
    pen.setWidthF(1.6);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i >= pool.size())
            pool.push_back(addLine(axis));
        // Setting an equal pen again would only cause needless updates.
        if (pool[i]->pen() != pen)
            pool[i]->setPen(pen);
        const TrendLine& line = lines[i];
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(std::min<std::size_t>(line.size(), 2 * columns + 4)));
        auto point = [&](const TrendPoint& p) { return QPointF(static_cast<qreal>(msOf(p.at) + offsetMs), p.value); };
        std::size_t from = 0;
        // line.size() is no valid index, so the first pick always differs from it and is added.
        std::size_t last = line.size();
        while (from < line.size()) {
            // Samples whose times divide to the same number share a pixel: at 750 ms, 1500 and
            // 2200 both give 2, while 2250 gives 3.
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
            // The picks come in rising index order, so comparing with the last one is enough to
            // drop repeats. If a line's first pixel holds 5, 9, 2, the picks 0, 1, 2, 2 add three
            // points; the same values inside a line add only 9 and 2. A single sample is picked
            // four times and added once.
            for (std::size_t pick : {from == 0 ? from : early, early, late, to == line.size() ? to - 1 : late}) {
                if (pick != last) {
                    points.append(point(line[pick]));
                    last = pick;
                }
            }
            highest = std::max(highest, line[high].value);
            from = to;
        }
        // Replaces all points in one go, so the chart updates once rather than once for each
        // point.
        pool[i]->replace(points);
    }
    // Series without a line this time are emptied, or they would go on showing old points.
    for (std::size_t i = lines.size(); i < pool.size(); ++i)
        if (pool[i]->count() > 0)
            pool[i]->clear();
    // Lines that have aged out leave series behind; a few are kept for the next breaks.
    while (pool.size() > lines.size() + 2) {
        // removeSeries() hands ownership back to the caller, so the series has to be deleted here.
        m_view->chart()->removeSeries(pool.back());
        delete pool.back();
        pool.pop_back();
    }
}

void TrendChart::markClipped(const std::vector<TrendLine>& rate, double top, std::int64_t offsetMs)
{
    // One mark per few pixels is enough to see where a peak was cut off.
    const std::int64_t bucket = 4 * pixelMs();
    QList<QPointF> marks;
    // No real time falls into this bucket, so the first peak is always marked. The value carries
    // over from line to line, so peaks on both sides of a short break can share a mark.
    std::int64_t lastBucket = std::numeric_limits<std::int64_t>::min();
    for (const TrendLine& line : rate)
        for (const TrendPoint& p : line) {
            if (p.value <= top)
                continue;
            const std::int64_t x = msOf(p.at) + offsetMs;
            if (x / bucket == lastBucket)
                continue;
            lastBucket = x / bucket;
            // Just below the edge, so that the whole mark shows.
            marks.append(QPointF(static_cast<qreal>(x), top * 0.97));
        }
    m_clipped->replace(marks);
}

// Brings the link state, title, off line label, time axis and curves up to date, in that order. It
// is cheap when only time has passed: the axis moves and the curves stay as they are.
void TrendChart::refresh()
{
    const TimePoint now = trendClock().now();
    const std::int64_t wallNow = QDateTime::currentMSecsSinceEpoch();
    m_drawnAtMs = wallNow;
    const std::int64_t offsetMs = wallNow - msOf(now);
    const bool online = linkOnline();
    // Only a change is passed to the history here, so a link that stays down does not report a new
    // off line time on every redraw.
    if (online != m_online) {
        m_online = online;
        if (online)
            gTrendHistory.cameOnline();
        else
            gTrendHistory.wentOffline(now);
    }
    const TimePoint from = gTrendWindow.from(now);
    const TimePoint to = gTrendWindow.to(now);
    gTrendHistory.forgetOlderThanSpan(now);
    setTitle(gTrendWindow.live() ? spanTitle(gTrendWindow.span())
                                 : QStringLiteral("%1 to %2")
                                       .arg(QDateTime::fromMSecsSinceEpoch(msOf(from) + offsetMs).toString("HH:mm"),
                                            QDateTime::fromMSecsSinceEpoch(msOf(to) + offsetMs).toString("HH:mm")));
    showSpanChoice();

    const bool empty = gTrendHistory.speed().empty() && gTrendHistory.blowoffs().empty();
    const auto since = gTrendHistory.offlineSince();
    m_offline->setVisible(!online);
    // The time is given only if the history knows it and holds any samples; otherwise the label
    // says just "Off line".
    if (!online)
        m_offline->setText(
            since && !empty
                ? QStringLiteral("Off line since %1")
                      .arg(QDateTime::fromMSecsSinceEpoch(msOf(*since) + offsetMs).toString(QStringLiteral("HH:mm")))
                : QStringLiteral("Off line"));

    // The points keep their places on the time axis unless the history, the
    // window or the mode changed, or the computer's clock was set.
    const std::int64_t fromMs = msOf(from) + offsetMs;
    const std::int64_t toMs = msOf(to) + offsetMs;
    m_time->setRange(QDateTime::fromMSecsSinceEpoch(fromMs), QDateTime::fromMSecsSinceEpoch(toMs));
    // Packs the link state into the lowest bit: revision 7 gives 14 off line and 15 on line. Going
    // on or off line thus forces a redraw in the other colours even without new samples.
    const std::uint64_t revision = gTrendHistory.revision() * 2 + (online ? 1 : 0);
    const auto spanMs = std::chrono::duration_cast<std::chrono::milliseconds>(gTrendWindow.span()).count();
    // In a live window the range set above is enough to scroll the old points. Offset changes
    // under half a second are accepted as jitter between two clock readings. A window that is not
    // live is redrawn each time.
    if (m_drawnRevision == revision && std::llabs(offsetMs - m_drawnOffsetMs) < 500 && gTrendWindow.live() &&
        m_drawnSpanMs == spanMs)
        return;
    m_drawnRevision = revision;
    m_drawnOffsetMs = offsetMs;
    m_drawnSpanMs = spanMs;

    const auto speed = linesBetween(gTrendHistory.speed().lines(), from, to);
    // The rates are worked out from the whole history and only then cut to the window, so the cut
    // does not affect how they are calculated.
    const auto rate = linesBetween(ratePerMinute(gTrendHistory.blowoffs().lines()), from, to);
    double highestSpeed = 0;
    double highestRate = 0;
    drawLines(m_speedLines, speed, m_speedAxis, online ? kChartValueBlue : kOfflineSpeed, offsetMs, highestSpeed);
    drawLines(m_rateLines, rate, m_rateAxis, online ? kChartBlowoffRed : kOfflineRate, offsetMs, highestRate);
    fitAxis(m_speedAxis, highestSpeed * 1.1, 100);
    // A single spike (the restart blow-offs of the infeed) would flatten the
    // normal rates: the axis covers the bulk, and what lies above is marked.
    const double bulk = percentile(rate, kBulkShare) * kBulkRoom;
    // With a percentile of 20 and a highest rate of 90, the smaller of 99 and 25 is taken, and the
    // spike is left to markClipped(). Without such spikes the highest rate sets the axis; 10 is
    // the least it covers.
    fitAxis(m_rateAxis, std::min(highestRate * 1.1, bulk), 10);
    // The limit is read back from the axis, because rounding to nice numbers may have raised it
    // above the value asked for.
    markClipped(rate, m_rateAxis->max(), offsetMs);
    m_clipped->setColor(online ? kChartBlowoffRed : kOfflineRate);
    m_clipped->setBorderColor(online ? kChartBlowoffRed : kOfflineRate);
    describe(speed, rate);
    // The axis or the samples may have changed under a resting pointer, so its line and values are
    // worked out again.
    if (m_cursorMs >= 0)
        showCursorAt(m_cursorMs);
}

// Puts the chart into words for screen readers. It takes title() and the off line label's text as
// refresh() has just set them, so it must run after both.
void TrendChart::describe(const std::vector<TrendLine>& speed, const std::vector<TrendLine>& rate)
{
    const QLocale locale;
    QStringList parts;
    // The last point of the last line is the latest value in the window shown, which is not the
    // present one after a move back in time. Each line passed in must hold at least one point.
    if (!speed.empty())
        parts << QStringLiteral("machine speed %1 cans a minute")
                     .arg(locale.toString(static_cast<qlonglong>(std::llround(speed.back().back().value))));
    if (!rate.empty())
        parts << QStringLiteral("%1 blow-offs a minute")
                     .arg(locale.toString(static_cast<qlonglong>(std::llround(rate.back().back().value))));
    QString text = QStringLiteral("Machine speed and blow-offs a minute, ") + title().toLower();
    if (!m_online)
        text += QStringLiteral(", ") + m_offline->text().toLower();
    if (!parts.isEmpty())
        text += QStringLiteral("; latest: ") + parts.join(QStringLiteral(", "));
    m_view->setAccessibleDescription(text + QLatin1Char('.'));
}

} // namespace kolven::views
