/*
 * Joins the report generator to Qt by supplying locale-aware content, a PDF page layout and a page
 * to draw on. renderReport sends every copy through one PainterReportPage, so the copies form a
 * single job with one result.
 */
#include "ReportRender.h"

#include "PainterReportPage.h"

#include <algorithm>

namespace kolven::report {

std::string groupedText(const QLocale& locale, std::int32_t value)
{
    QLocale grouping = locale;
    // Clears the option that would suppress separators, so 12345 becomes "12,345" in a US English
    // locale even if the caller's locale omits them.
    grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(static_cast<qlonglong>(value)).toStdString();
}

ReportContent localeContent(std::span<const std::int32_t> values, bool printSetupParams, bool printShiftData,
                            std::function<std::string()> dateText, const QLocale& locale)
{
    ReportContent content;
    content.values = values;
    content.printSetupParams = printSetupParams;
    content.printShiftData = printShiftData;
    // The locale is captured by value, but content.values is only a view, so the caller's numbers
    // must outlive the content.
    content.groupedValue = [locale](std::int32_t value) { return groupedText(locale, value); };
    content.dateText = std::move(dateText);
    return content;
}

QPageLayout pdfReportLayout(const QLocale& locale)
{
    const bool us = locale.measurementSystem() == QLocale::ImperialUSSystem;
    return QPageLayout(QPageSize(us ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
}

RenderResult renderReport(QPagedPaintDevice& device, const std::string& title, const ReportContent& content, int copies)
{
    PainterReportPage page(device);
    // Zero or negative copies still give one.
    for (int copy = 0; copy < std::max(copies, 1); ++copy)
        GenerateReport(page, title, content);
    RenderResult result;
    result.ok = page.finish();
    result.pages = page.pagesPrinted();
    return result;
}

} // namespace kolven::report
