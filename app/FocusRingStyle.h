#pragma once

#include <QProxyStyle>

class QApplication;

// The application style with a focus ring a keyboard user sees at a glance: once
// the focus has been moved by the keyboard, the button that has it is ringed with
// two pixels of the highlight colour, and every other focus frame is drawn solid
// in that colour instead of the style's faint one.
class FocusRingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Puts the focus ring over the application's present style.
void useVisibleFocusRing(QApplication& app);
