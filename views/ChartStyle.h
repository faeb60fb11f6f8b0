#pragma once

#include <QColor>

class QAbstractAxis;
class QChart;
class QChartView;
class QWidget;

namespace kolven::views {

// Colours the charts share with the views: live values in blue, blow-offs in
// dark red, spindles that stand out in a warning orange.
inline const QColor kChartValueBlue{0, 0, 255};
inline const QColor kChartBlowoffRed{170, 0, 0};
inline const QColor kChartWarning{230, 90, 0};
inline const QColor kChartWarningLight{245, 175, 120};
inline const QColor kChartSecondGrey{150, 150, 150};

// A chart view drawn like the view around it: no chart theme background, the
// window's colours and font, no legend unless asked for, no focus.
QChartView* createChartView(QWidget* parent);

// Axis labels and titles in the font and text colour of `like`, light grid lines.
void styleAxis(QAbstractAxis* axis, const QWidget* like, const QColor& titleColour);

} // namespace kolven::views
