#pragma once

#include "shell/core/TrendHistory.h"

#include <QGroupBox>

#include <cstdint>
#include <string>
#include <vector>

class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QTimer;
class QValueAxis;

namespace kolven::views {

// The Main Display's trend of the last 60 minutes: machine speed (cans a
// minute) and blow-offs a minute, over the time of day. It is fed with the
// values the view's on-line pass has read (valueRead) and keeps them in
// gTrendHistory, which outlives the view. While the link is off line the chart
// is empty and says "Off line"; going off line, or closing the view, leaves a
// gap in the lines. Redrawn on line each time the plot has moved by a pixel
// (one to five seconds).
class TrendChart : public QGroupBox {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent = nullptr);
    ~TrendChart() override;

    // A value of the Main Display's pass: index 0 the machine speed, 4 the
    // Blow-offs count (the others are not charted). Only on line.
    void valueRead(int index, const std::string& value);

    // Draws what the history holds now.
    void refresh();

    // The clock the values are timed by (nullptr: the steady system clock).
    // The caller keeps ownership.
    static void setClock(const Clock* clock);

    // What is drawn: one series per unbroken line, and the "Off line" text.
    const std::vector<QLineSeries*>& speedLines() const { return m_speedLines; }
    const std::vector<QLineSeries*>& rateLines() const { return m_rateLines; }
    QLabel* offlineText() const { return m_offline; }
    QChartView* chartView() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followMode();
    void tick();
    // The time one pixel of the plot stands for.
    std::int64_t pixelMs() const;
    QLineSeries* addLine(QValueAxis* axis, const QColor& colour);
    void drawLines(std::vector<QLineSeries*>& pool, const std::vector<TrendLine>& lines, QValueAxis* axis,
                   const QColor& colour, std::int64_t offsetMs, double& highest);
    void describe(const std::vector<TrendLine>& speed, const std::vector<TrendLine>& rate);

    QChartView* m_view = nullptr;
    QDateTimeAxis* m_time = nullptr;
    QValueAxis* m_speedAxis = nullptr;
    QValueAxis* m_rateAxis = nullptr;
    QLabel* m_offline = nullptr;
    QTimer* m_timer = nullptr;
    std::vector<QLineSeries*> m_speedLines;
    std::vector<QLineSeries*> m_rateLines;
    bool m_online = false;
    std::int64_t m_drawnAtMs = 0;
    std::uint64_t m_drawnRevision = ~std::uint64_t{0};
    std::int64_t m_drawnOffsetMs = 0;
};

} // namespace kolven::views
