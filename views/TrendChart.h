#pragma once

#include "shell/core/TrendHistory.h"

#include <QGroupBox>

#include <cstdint>
#include <string>
#include <vector>

class QChartView;
class QComboBox;
class QDateTimeAxis;
class QGraphicsLineItem;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QTimer;
class QValueAxis;

namespace kolven::views {

// The Main Display's trend: machine speed (cans a minute) and blow-offs a
// minute over the time of day, from gTrendHistory, which records whatever view
// or dialog is in front. The user chooses the span (10 minutes, 1 hour,
// 8 hours), zooms with the wheel, pans by dragging, reads the values under the
// mouse, goes back to the live picture with Live (or a double click) and
// exports the shown stretch from the context menu. The right axis is scaled to
// the bulk of the rates; a peak above it is marked at the top edge. Off line
// the history stays, greyed, captioned with the time the link went off line.
// Redrawn each time the plot has moved by a pixel (at least every five seconds).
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

    // What is drawn: one series per unbroken line, the marks of clipped peaks,
    // the off-line caption, the span choice and the value readout.
    const std::vector<QLineSeries*>& speedLines() const { return m_speedLines; }
    const std::vector<QLineSeries*>& rateLines() const { return m_rateLines; }
    QScatterSeries* clippedPeaks() const { return m_clipped; }
    QValueAxis* rateAxis() const { return m_rateAxis; }
    QDateTimeAxis* timeAxis() const { return m_time; }
    QLabel* offlineText() const { return m_offline; }
    QLabel* cursorText() const { return m_cursorText; }
    QComboBox* spanChoice() const { return m_span; }
    QPushButton* liveButton() const { return m_live; }
    QChartView* chartView() const { return m_view; }

    // The readout for the moment at `wallMs` (milliseconds since the epoch) of the time axis.
    void showCursorAt(qint64 wallMs);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();
    void spanChosen(int index);
    void showSpanChoice();
    void contextMenu(const QPoint& at);
    // The time one pixel of the plot stands for.
    std::int64_t pixelMs() const;
    qint64 wallOffsetMs() const;
    QLineSeries* addLine(QValueAxis* axis);
    void drawLines(std::vector<QLineSeries*>& pool, const std::vector<TrendLine>& lines, QValueAxis* axis,
                   const QColor& colour, std::int64_t offsetMs, double& highest);
    void markClipped(const std::vector<TrendLine>& rate, double top, std::int64_t offsetMs);
    void describe(const std::vector<TrendLine>& speed, const std::vector<TrendLine>& rate);

    QChartView* m_view = nullptr;
    QDateTimeAxis* m_time = nullptr;
    QValueAxis* m_speedAxis = nullptr;
    QValueAxis* m_rateAxis = nullptr;
    QScatterSeries* m_clipped = nullptr;
    QGraphicsLineItem* m_cursorLine = nullptr;
    QLabel* m_offline = nullptr;
    QLabel* m_cursorText = nullptr;
    QComboBox* m_span = nullptr;
    QPushButton* m_live = nullptr;
    QTimer* m_timer = nullptr;
    std::vector<QLineSeries*> m_speedLines;
    std::vector<QLineSeries*> m_rateLines;
    bool m_online = false;
    std::int64_t m_drawnAtMs = 0;
    std::uint64_t m_drawnRevision = ~std::uint64_t{0};
    std::int64_t m_drawnOffsetMs = 0;
    std::int64_t m_drawnSpanMs = 0;
    bool m_dragging = false;
    int m_dragX = 0;
    qint64 m_cursorMs = -1;
};

} // namespace kolven::views
