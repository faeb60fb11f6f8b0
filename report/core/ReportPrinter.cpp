/*
 * Adds a text position, a remembered font and a page count to a ReportPage, which does the
 * measuring and drawing. Text is drawn at the position, which then moves on, so font and position
 * must be set before printing.
 */
#include "ReportPrinter.h"

#include "ReportPage.h"

namespace kolven::report {

ReportPrinter::ReportPrinter(ReportPage& page) : m_device(page)
{
    // The device gets the default font at once, so measuring before the first setFont uses the
    // font that font() reports.
    m_device.setFont(m_font);
}

double ReportPrinter::printableWidth() const
{
    return m_device.printableWidth();
}

double ReportPrinter::printableHeight() const
{
    return m_device.printableHeight();
}

void ReportPrinter::moveTo(double x, double y)
{
    m_x = x;
    m_y = y;
}

void ReportPrinter::setFont(const ReportFont& font)
{
    m_font = font;
    m_device.setFont(font);
}

double ReportPrinter::textWidth(const std::string& text) const
{
    return m_device.textWidth(text);
}

double ReportPrinter::textHeight(const std::string& text) const
{
    return m_device.textHeight(text);
}

void ReportPrinter::printStaying(const std::string& text)
{
    m_device.drawText(m_x, m_y, text);
    m_x += m_device.textWidth(text);
}

void ReportPrinter::printLine(const std::string& text)
{
    m_device.drawText(m_x, m_y, text);
    printEmptyLine();
}

void ReportPrinter::printEmptyLine()
{
    m_x = 0.0;
    // The step is measured on a fixed letter in the current font, so changing the font before the
    // line ends changes the step.
    m_y += m_device.textHeight("I");
}

void ReportPrinter::drawLine(double x1, double y1, double x2, double y2)
{
    m_device.drawLine(x1, y1, x2, y2);
}

void ReportPrinter::newPage()
{
    m_device.newPage();
    ++m_pageNumber;
    m_x = 0.0;
    m_y = 0.0;
}

} // namespace kolven::report
