/*
 * Shows an I/O state as a label's text plus its palette colour.
 */
#include "IOStatusPalette.h"

#include <QLabel>

namespace kolven::views {

void setIOStateColour(QLabel* label, const QColor& colour)
{
    // Starting from the label's own palette keeps its other roles and the Disabled group as they
    // were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(palette);
}

void showIOState(QLabel* label, bool on)
{
    label->setText(on ? QStringLiteral("ON") : QStringLiteral("off"));
    setIOStateColour(label, on ? kIOStateOnColour : kIOStateOffColour);
}

void showIOPlaceholder(QLabel* label)
{
    label->setText(QStringLiteral("-"));
    // Also replaces the red left by an earlier "off".
    setIOStateColour(label, kIOStateOnColour);
}

} // namespace kolven::views
