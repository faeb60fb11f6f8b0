#include "ReadablePalette.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance of an sRGB colour, as contrast ratios are computed.
double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void useReadableDisabledText(QApplication& app)
{
    QPalette palette = app.palette();
    const QColor background = palette.color(QPalette::Disabled, QPalette::Window);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        QColor text = palette.color(QPalette::Disabled, role);
        // 4.5:1 is the usual floor for readable text; darken (or lighten, on a dark theme) until it holds.
        const bool darkBackground = luminance(background) < 0.5;
        for (int step = 0; step < 40 && contrast(text, background) < 4.5; ++step)
            text = darkBackground ? text.lighter(110) : text.darker(110);
        palette.setColor(QPalette::Disabled, role, text);
    }
    app.setPalette(palette);
}
