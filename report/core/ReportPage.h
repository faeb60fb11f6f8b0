#pragma once

#include "ReportFont.h"

#include <string>

namespace kolven::report {

// The pages of one print job, addressed in inches from the top left corner of the
// printable area. The report lays itself out on this and nothing else, so that a
// printer, a PDF file, a preview or a test can stand behind it.
class ReportPage {
public:
    virtual ~ReportPage() = default;

    // Size of the printable area in inches.
    virtual double printableWidth() const = 0;
    virtual double printableHeight() const = 0;

    // Font for the measuring and drawing that follow.
    virtual void setFont(const ReportFont& font) = 0;
    // Advance width of `text` in the current font, in inches.
    virtual double textWidth(const std::string& text) const = 0;
    // Height of one line of the current font, in inches.
    virtual double textHeight(const std::string& text) const = 0;

    // Draws `text` with the top of its line at `y` and its start at `x`.
    virtual void drawText(double x, double y, const std::string& text) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;

    // What is drawn next goes on a new page. A job that ends right after this has
    // no empty page at its end.
    virtual void newPage() = 0;
};

} // namespace kolven::report
