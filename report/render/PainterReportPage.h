#pragma once

#include "report/core/ReportPage.h"

#include <QFont>
#include <QPainter>

class QPagedPaintDevice;

namespace kolven::report {

// The report's page on a Qt paged device (a printer, a PDF writer, a preview):
// inches on the device's paint rectangle, "Times" set in Liberation Serif wherever
// it is installed (reportFamily), other names matched by the system. The painter starts on
// the first drawing and a new page is only begun when something is drawn on it,
// so an empty report starts no job and a report never ends with a blank page.
class PainterReportPage final : public ReportPage {
public:
    explicit PainterReportPage(QPagedPaintDevice& device);
    ~PainterReportPage() override;
    PainterReportPage(const PainterReportPage&) = delete;
    PainterReportPage& operator=(const PainterReportPage&) = delete;

    double printableWidth() const override;
    double printableHeight() const override;
    void setFont(const ReportFont& font) override;
    double textWidth(const std::string& text) const override;
    double textHeight(const std::string& text) const override;
    void drawText(double x, double y, const std::string& text) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void newPage() override;

    // Ends the job. False when the device could not be started or failed.
    bool finish();
    // Device pages drawn on so far.
    int pagesPrinted() const { return m_devicePages; }
    // The face the system chose for the current font.
    QString resolvedFamily() const;

private:
    // Starts the painter or the device page that the next drawing goes on.
    bool preparePage();

    QPagedPaintDevice& m_device;
    QPainter m_painter;
    QFont m_font;
    double m_dpiX;
    double m_dpiY;
    int m_logicalPage = 1;
    int m_devicePages = 0;
    bool m_failed = false;
};

// The Qt font a report font asks for.
QFont qtFont(const ReportFont& font);

} // namespace kolven::report
