/*
 * Puts the report's inch-based pages on a Qt paged device, scaling by its logical resolution.
 * Measuring needs only the current font and the device, so it works before the job starts. Drawing
 * goes through preparePage, which starts the painter on first use and brings the device up to the
 * page count that newPage keeps. Once the device fails, later drawing is ignored and finish
 * reports false.
 */
#include "PainterReportPage.h"

#include "ReportTypeface.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPen>

namespace kolven::report {

namespace {

// Rules as thin as a fine pen: half a point.
constexpr double kRuleWidthPoints = 0.5;

QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

QFont qtFont(const ReportFont& font)
{
    // No style hint: with one, Qt takes the system's generic serif face instead of the face named.
    QFont f(reportFamily(qt(font.name)));
    // Type set letter by letter, without ligatures: the file's text stays searchable
    // ("Blow-off", not a ligature) and widths are plain sums of advances.
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

PainterReportPage::PainterReportPage(QPagedPaintDevice& device)
    : m_device(device), m_dpiX(device.logicalDpiX()), m_dpiY(device.logicalDpiY())
{
    m_font = qtFont(ReportFont{});
}

// Ends a job that finish() did not. The painter works on the device held by reference, so the
// device must outlive this object.
PainterReportPage::~PainterReportPage()
{
    if (m_painter.isActive())
        m_painter.end();
}

double PainterReportPage::printableWidth() const
{
    return m_device.width() / m_dpiX;
}

double PainterReportPage::printableHeight() const
{
    return m_device.height() / m_dpiY;
}

void PainterReportPage::setFont(const ReportFont& font)
{
    m_font = qtFont(font);
    // Before the first drawing there is no active painter; m_font keeps the font until preparePage
    // sets it.
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

double PainterReportPage::textWidth(const std::string& text) const
{
    // The metrics are taken for the device, not the screen, so that measured widths fit the text
    // as it is printed.
    return QFontMetricsF(m_font, &m_device).horizontalAdvance(qt(text)) / m_dpiX;
}

double PainterReportPage::textHeight(const std::string&) const
{
    return QFontMetricsF(m_font, &m_device).height() / m_dpiY;
}

void PainterReportPage::drawText(double x, double y, const std::string& text)
{
    if (text.empty() || !preparePage())
        return;
    // QPainter places text by its baseline while callers give the top of the line. At 600 dpi, y =
    // 1 with an ascent of 100 dots puts the baseline at 700.
    const double ascent = QFontMetricsF(m_font, &m_device).ascent();
    m_painter.drawText(QPointF(x * m_dpiX, y * m_dpiY + ascent), qt(text));
}

void PainterReportPage::drawLine(double x1, double y1, double x2, double y2)
{
    if (!preparePage())
        return;
    m_painter.drawLine(QPointF(x1 * m_dpiX, y1 * m_dpiY), QPointF(x2 * m_dpiX, y2 * m_dpiY));
}

void PainterReportPage::newPage()
{
    ++m_logicalPage;
}

bool PainterReportPage::preparePage()
{
    if (m_failed)
        return false;
    if (m_devicePages == 0) {
        if (!m_painter.begin(&m_device)) {
            m_failed = true;
            return false;
        }
        m_devicePages = 1;
    }
    // Catches up on page breaks counted since the last drawing. After two newPage() calls on page
    // 1, m_logicalPage is 3 and m_devicePages 1, so two device pages are begun and the one between
    // stays blank.
    while (m_devicePages < m_logicalPage) {
        if (!m_device.newPage()) {
            m_failed = true;
            return false;
        }
        ++m_devicePages;
    }
    // begin() resets the painter's font and pen, so both are set before each drawing. At 600 dpi
    // the rule is 0.5 / 72 * 600, about 4.2 dots wide.
    m_painter.setFont(m_font);
    m_painter.setPen(QPen(Qt::black, kRuleWidthPoints / 72.0 * m_dpiY));
    return true;
}

bool PainterReportPage::finish()
{
    if (m_painter.isActive())
        return m_painter.end() && !m_failed;
    // Nothing was drawn or the painter never started; an empty report counts as success.
    return !m_failed;
}

QString PainterReportPage::resolvedFamily() const
{
    return QFontInfo(m_font).family();
}

} // namespace kolven::report
