/*
 * Gives charts the look of the widgets around them: one function builds a bare chart inside its
 * view, the other copies a widget's font and text colour onto an axis.
 */
#include "ChartStyle.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLegend>
#include <QPen>

namespace kolven::views {

// `parent` must not be null: its font is read here, and it owns the returned view, which in turn
// owns the chart.
QChartView* createChartView(QWidget* parent)
{
    auto* chart = new QChart;
    // With both backgrounds off, the view's Base colour set below shows through.
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setFont(parent->font());

    auto* view = new QChartView(chart, parent);
    view->setFocusPolicy(Qt::NoFocus);
    view->setFrameShape(QFrame::NoFrame);
    // The plot stands on the window's own background, as the group boxes around it do.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    view->setPalette(palette);
    return view;
}

// Font and colours are copied once, so a later change in `like` does not reach the axis by itself.
void styleAxis(QAbstractAxis* axis, const QWidget* like, const QColor& titleColour)
{
    const QColor text = like->palette().color(QPalette::WindowText);
    axis->setLabelsFont(like->font());
    axis->setLabelsColor(text);
    QFont title = like->font();
    title.setBold(true);
    axis->setTitleFont(title);
    axis->setTitleBrush(titleColour);
    QPen grid(QColor(210, 210, 210));
    grid.setWidth(1);
    axis->setGridLinePen(grid);
    QPen line(text);
    line.setWidth(1);
    axis->setLinePen(line);
}

} // namespace kolven::views
