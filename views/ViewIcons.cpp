/*
 * Paints two 32 by 32 icons with QPainter, each on a fresh transparent pixmap, and returns them as
 * QIcon.
 */
#include "ViewIcons.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace kolven::views {

namespace {
QPixmap canvas()
{
    QPixmap pixmap(32, 32);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    return pixmap;
}
} // namespace

QIcon mainDisplayIcon()
{
    // A dial with its needle: the machine at a glance.
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setPen(QPen(QColor(0, 0, 255), 3, Qt::SolidLine, Qt::RoundCap));
    // In radians; y grows downwards, so the negative angle points the needle up and right, its tip
    // near (23, 8.8).
    const double angle = -0.8;
    p.drawLine(QPointF(16, 16), QPointF(16 + 10 * std::cos(angle), 16 + 10 * std::sin(angle)));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QRectF(13.5, 13.5, 5, 5));
    return QIcon(pixmap);
}

QIcon setupIcon()
{
    // Three sliders: set-up parameters.
    QPixmap pixmap = canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double knobs[3] = {10, 22, 15};
    for (int i = 0; i < 3; ++i) {
        // The tracks lie at y = 7, 16 and 25; the first knob spans x = 7 to 13.
        const double y = 7 + i * 9;
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.drawLine(QPointF(4, y), QPointF(28, y));
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(QColor(0, 0, 255));
        p.drawRect(QRectF(knobs[i] - 3, y - 4, 6, 8));
    }
    return QIcon(pixmap);
}

} // namespace kolven::views
