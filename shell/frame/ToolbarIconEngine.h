#pragma once

#include <QIconEngine>

namespace kolven {

// The toolbar's images, drawn with vector strokes so they stay sharp at any size
// and device pixel ratio. Disabled images are drawn in grey.
class ToolbarIconEngine final : public QIconEngine {
public:
    enum class Glyph { New, Open, Save, Print, OfflineEdit, Upload, Download, TargetBoard };

    explicit ToolbarIconEngine(Glyph glyph) : m_glyph(glyph) {}

    static QIcon icon(Glyph glyph);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override { return new ToolbarIconEngine(m_glyph); }
    QString key() const override { return QStringLiteral("KolvenToolbarIcon"); }

private:
    Glyph m_glyph;
};

} // namespace kolven
