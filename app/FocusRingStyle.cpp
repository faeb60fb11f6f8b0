/*
 * Draws a solid rectangle in the palette's highlight colour wherever a focus frame is asked for,
 * and around a command button's panel when the keyboard moved the focus there. The wrapped style
 * paints every other primitive, and the button's panel first, so that the ring lies on top.
 */
#include "FocusRingStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

constexpr int kRingWidth = 2;

void drawRing(const QRect& area, const QStyleOption& option, QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight), kRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the line it follows, so an inset of 1 keeps the ring inside: in an area 10
    // wide it covers columns 0-1 and 8-9.
    painter.drawRect(area.adjusted(1, 1, -1, -1));
    painter.restore();
}

} // namespace

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element == PE_FrameFocusRect && option) {
        drawRing(option->rect, *option, *painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool keyboardFocus =
        option && (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    if (element == PE_PanelButtonCommand && keyboardFocus)
        drawRing(option->rect, *option, *painter);
}

void useVisibleFocusRing(QApplication& app)
{
    // The proxy takes the style over; the application's own is made anew for it.
    QStyle* base = QStyleFactory::create(app.style()->name());
    // The application owns the proxy and the proxy owns base, so neither is deleted here.
    app.setStyle(new FocusRingStyle(base));
}
