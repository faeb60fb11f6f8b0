#pragma once

#include "ReportFont.h"

#include <string>

namespace kolven::report {

class ReportPage;

// A print device with a current position, as the report works with it: text is
// printed at the position and either stays on the line (x moves right by the
// text's width) or ends it (x goes back to 0, y moves down by one line of the
// current font). All positions are inches on the printable area.
class ReportPrinter {
public:
    explicit ReportPrinter(ReportPage& page);

    double printableWidth() const;
    double printableHeight() const;

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }
    void moveTo(double x, double y);

    void setFont(const ReportFont& font);
    const ReportFont& font() const { return m_font; }
    double textWidth(const std::string& text) const;
    double textHeight(const std::string& text) const;

    // Prints `text` at the current position and stays on the line.
    void printStaying(const std::string& text);
    // Prints `text` at the current position and ends the line.
    void printLine(const std::string& text);
    // Ends the line without printing.
    void printEmptyLine();
    void drawLine(double x1, double y1, double x2, double y2);

    // The number of the page now being printed, from 1.
    int page() const { return m_pageNumber; }
    // Starts a new page: x and y back to 0.
    void newPage();

private:
    ReportPage& m_device;
    ReportFont m_font;
    double m_x = 0.0;
    double m_y = 0.0;
    int m_pageNumber = 1;
};

} // namespace kolven::report
