#pragma once

#include <QColor>

class QLabel;

namespace kolven::views {

// Colours of the I/O Status view's state labels.
inline const QColor kIOStateOnColour{0, 0, 255};
inline const QColor kIOStateOffColour{192, 0, 0};

// Draws the label's text in `colour` while it is enabled; disabled it stays greyed.
void setIOStateColour(QLabel* label, const QColor& colour);
// "ON" in blue or "off" in dark red.
void showIOState(QLabel* label, bool on);
// The placeholder "-" in blue.
void showIOPlaceholder(QLabel* label);

} // namespace kolven::views
