/*
 * Draws the toolbar images as vector shapes at whatever size is asked for. paint() fits a square
 * of 24 by 24 units into the target rectangle, so the draw functions work in those units and know
 * nothing of pixels. Their colours go through a Palette, which passes them unchanged or turns them
 * grey for the disabled state. The pixmap functions run the same paint() on a transparent pixmap.
 * Within an image the order of drawing matters, as later shapes cover earlier ones.
 */
#include "ToolbarIconEngine.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kolven {

namespace {

// Colours of the images; in the disabled state every colour turns to a light grey.
class Palette {
public:
    explicit Palette(bool disabled) : m_disabled(disabled) {}
    QColor operator()(const QColor& c) const
    {
        if (!m_disabled)
            return c;
        // Squeezes brightness 0 to 255 into 150 to 235, so shapes stay distinguishable but pale:
        // black gives 150, white 150 + 85 = 235.
        const int grey = 150 + qGray(c.rgb()) / 3;
        return QColor(grey, grey, grey, c.alpha());
    }

private:
    bool m_disabled;
};

const QColor kInk(0x33, 0x3a, 0x44);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kFold(0xd8, 0xde, 0xe6);
const QColor kFolder(0xf0, 0xb8, 0x3c);
const QColor kFolderDark(0xc8, 0x8a, 0x1c);
const QColor kDisk(0x2f, 0x6d, 0xb5);
const QColor kMetal(0x9a, 0xa4, 0xb0);
const QColor kBody(0x6c, 0x76, 0x82);
const QColor kBoard(0x1f, 0x7a, 0x4d);
const QColor kChip(0x22, 0x26, 0x2c);
const QColor kCopper(0xd9, 0xa4, 0x41);
const QColor kUp(0x2e, 0x9e, 0x4f);
const QColor kDown(0xd9, 0x6a, 0x1e);
const QColor kPencil(0xf2, 0xc1, 0x2e);
const QColor kTip(0xe8, 0xc9, 0x9a);

QPen pen(const QColor& c, qreal width = 1.2)
{
    QPen p(c, width);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

// Draws a sheet with its top right corner folded over; the fold takes 32 % of the width, 4.48 for
// a page 14 wide. The ink pen and the fold brush stay set on the painter, so a caller sets its own
// before drawing on.
void drawPage(QPainter& p, const Palette& c, const QRectF& r)
{
    const qreal fold = r.width() * 0.32;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(pen(c(kInk)));
    p.setBrush(c(kPaper));
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.setBrush(c(kFold));
    p.drawPath(corner);
}

void drawNew(QPainter& p, const Palette& c)
{
    drawPage(p, c, QRectF(5, 2.5, 14, 19));
    p.setPen(pen(c(kMetal), 1.0));
    for (qreal y : {10.0, 13.0, 16.0})
        p.drawLine(QPointF(8, y), QPointF(16, y));
}

void drawOpen(QPainter& p, const Palette& c)
{
    QPainterPath back;
    back.moveTo(2.5, 6);
    back.lineTo(8.5, 6);
    back.lineTo(10.5, 8);
    back.lineTo(19.5, 8);
    back.lineTo(19.5, 19.5);
    back.lineTo(2.5, 19.5);
    back.closeSubpath();
    p.setPen(pen(c(kInk)));
    p.setBrush(c(kFolderDark));
    p.drawPath(back);
    // Drawn between the back and the front flap, so that the page seems to stick out of the
    // folder.
    drawPage(p, c, QRectF(6, 4, 11, 11));
    QPainterPath front;
    front.moveTo(2.5, 19.5);
    front.lineTo(5.5, 11);
    front.lineTo(22, 11);
    front.lineTo(19.5, 19.5);
    front.closeSubpath();
    p.setBrush(c(kFolder));
    p.drawPath(front);
}

void drawSave(QPainter& p, const Palette& c)
{
    QPainterPath body;
    body.moveTo(3.5, 3.5);
    body.lineTo(18, 3.5);
    body.lineTo(20.5, 6);
    body.lineTo(20.5, 20.5);
    body.lineTo(3.5, 20.5);
    body.closeSubpath();
    p.setPen(pen(c(kInk)));
    p.setBrush(c(kDisk));
    p.drawPath(body);
    p.setBrush(c(kPaper));
    p.drawRect(QRectF(6.5, 3.5, 11, 7));
    p.setBrush(c(kMetal));
    p.drawRect(QRectF(7, 14, 10, 6.5));
    p.setBrush(c(kChip));
    // No outline for this narrow bar: a 1.2 pen would widen it from 2.4 to 3.6.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(13.5, 4.8, 2.4, 4.4));
}

void drawPrint(QPainter& p, const Palette& c)
{
    p.setPen(pen(c(kInk)));
    p.setBrush(c(kPaper));
    p.drawRect(QRectF(7, 3, 10, 7));
    p.setBrush(c(kBody));
    p.drawRoundedRect(QRectF(3, 9, 18, 8.5), 1.5, 1.5);
    // The upper sheet was drawn before the body and vanishes behind it; this one comes after and
    // covers the body's lower edge, as paper coming out.
    p.setBrush(c(kPaper));
    p.drawRect(QRectF(7, 14.5, 10, 7));
    p.setPen(pen(c(kMetal), 1.0));
    p.drawLine(QPointF(9, 17.5), QPointF(15, 17.5));
    p.drawLine(QPointF(9, 19.5), QPointF(13.5, 19.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c(kUp));
    p.drawEllipse(QPointF(18, 11.8), 1.0, 1.0);
}

void drawOfflineEdit(QPainter& p, const Palette& c)
{
    drawPage(p, c, QRectF(3, 2.5, 13, 17));
    p.setPen(pen(c(kMetal), 1.0));
    for (qreal y : {9.0, 12.0, 15.0})
        p.drawLine(QPointF(5.5, y), QPointF(11.5, y));
    // A pencil laid across the page, tip at the lower left.
    p.save();
    // The pencil is drawn lying along the x axis and turned about this point. The negative angle
    // turns anticlockwise on screen, which takes the tip from (-6, 0) to about (9.8, 19.2).
    p.translate(14, 15);
    p.rotate(-45);
    p.setPen(pen(c(kInk), 1.1));
    p.setBrush(c(kPencil));
    p.drawRect(QRectF(-2, -2.2, 11, 4.4));
    p.setBrush(c(kDown));
    p.drawRect(QRectF(9, -2.2, 2.5, 4.4));
    QPainterPath tip;
    tip.moveTo(-2, -2.2);
    tip.lineTo(-6, 0);
    tip.lineTo(-2, 2.2);
    tip.closeSubpath();
    p.setBrush(c(kTip));
    p.drawPath(tip);
    p.restore();
}

void drawController(QPainter& p, const Palette& c, const QRectF& r)
{
    p.setPen(pen(c(kInk)));
    p.setBrush(c(kBoard));
    p.drawRoundedRect(r, 1.2, 1.2);
    p.setBrush(c(kChip));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(r.center().x() - 3, r.top() + 1.5, 6, r.height() - 3));
    p.setBrush(c(kCopper));
    // Contacts that would meet the chip are left out. For a board from 2.5 to 21.5, x runs 4, 6.5,
    // 9, 11.5, 14, 16.5, 19; the middle three lie between 8 and 15, so four are drawn.
    for (qreal x = r.left() + 1.5; x < r.right() - 1; x += 2.5) {
        if (x > r.center().x() - 4 && x < r.center().x() + 3)
            continue;
        p.drawRect(QRectF(x, r.bottom() - 2.2, 1.2, 1.6));
    }
}

QPainterPath arrow(qreal cx, qreal tipY, qreal baseY)
{
    // A fat arrow whose point is at tipY; it points up when tipY < baseY.
    const qreal dir = tipY < baseY ? 1.0 : -1.0;
    // The head is 5 units long, so the base must lie further than that from the tip to leave a
    // shaft. With tip 2 and base 13.5 the head ends at 7; with the two swapped, at 8.5.
    const qreal head = 5.0 * dir;
    QPainterPath a;
    a.moveTo(cx, tipY);
    a.lineTo(cx + 5.5, tipY + head);
    a.lineTo(cx + 2.2, tipY + head);
    a.lineTo(cx + 2.2, baseY);
    a.lineTo(cx - 2.2, baseY);
    a.lineTo(cx - 2.2, tipY + head);
    a.lineTo(cx - 5.5, tipY + head);
    a.closeSubpath();
    return a;
}

void drawUpload(QPainter& p, const Palette& c)
{
    drawController(p, c, QRectF(2.5, 15, 19, 6.5));
    p.setPen(pen(c(kInk), 1.0));
    p.setBrush(c(kUp));
    p.drawPath(arrow(12, 2, 13.5));
}

void drawDownload(QPainter& p, const Palette& c)
{
    drawController(p, c, QRectF(2.5, 15, 19, 6.5));
    p.setPen(pen(c(kInk), 1.0));
    p.setBrush(c(kDown));
    p.drawPath(arrow(12, 13.5, 2));
}

void drawTargetBoard(QPainter& p, const Palette& c)
{
    p.setPen(pen(c(kInk)));
    p.setBrush(c(kBoard));
    p.drawRoundedRect(QRectF(2.5, 3.5, 19, 17), 1.5, 1.5);
    p.setPen(pen(c(kCopper), 1.0));
    p.drawLine(QPointF(5, 7), QPointF(9, 7));
    p.drawLine(QPointF(5, 17), QPointF(9, 17));
    p.drawLine(QPointF(15, 12), QPointF(19, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(c(kChip));
    p.drawRect(QRectF(8.5, 7.5, 7, 9));
    p.setBrush(c(kCopper));
    // Pairs of pins at y 8.5, 10.7, 12.9 and 15.1, flush with the chip's sides at x 8.5 and 15.5.
    for (qreal y = 8.5; y < 16; y += 2.2) {
        p.drawRect(QRectF(7.2, y, 1.3, 1.1));
        p.drawRect(QRectF(15.5, y, 1.3, 1.1));
    }
    p.setBrush(c(kUp));
    p.drawEllipse(QPointF(5.5, 12), 1.3, 1.3);
}

} // namespace

QIcon ToolbarIconEngine::icon(Glyph glyph)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new ToolbarIconEngine(glyph));
}

void ToolbarIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    // The image stays square and centred: in a rectangle 40 by 24 the side is 24 and the origin
    // moves 8 to the right. An empty rectangle draws nothing.
    const qreal side = qMin(rect.width(), rect.height());
    if (side <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    // Scaling comes after the translation, so that the offset itself is not scaled.
    painter->scale(side / 24.0, side / 24.0);
    const Palette c(mode == QIcon::Disabled);
    switch (m_glyph) {
    case Glyph::New:
        drawNew(*painter, c);
        break;
    case Glyph::Open:
        drawOpen(*painter, c);
        break;
    case Glyph::Save:
        drawSave(*painter, c);
        break;
    case Glyph::Print:
        drawPrint(*painter, c);
        break;
    case Glyph::OfflineEdit:
        drawOfflineEdit(*painter, c);
        break;
    case Glyph::Upload:
        drawUpload(*painter, c);
        break;
    case Glyph::Download:
        drawDownload(*painter, c);
        break;
    case Glyph::TargetBoard:
        drawTargetBoard(*painter, c);
        break;
    }
    painter->restore();
}

QPixmap ToolbarIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

// `size` is in device pixels; the image is drawn for it, not scaled up from a smaller one.
QPixmap ToolbarIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    {
        // The painter has its own block because it must be finished before the pixmap is changed
        // and returned.
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    }
    // With a scale of 2, a pixmap of 48 device pixels shows at 24 logical ones. Zero or a negative
    // scale is no usable ratio and becomes 1.
    pixmap.setDevicePixelRatio(scale > 0 ? scale : 1.0);
    return pixmap;
}

} // namespace kolven
