#pragma once

#include "report/core/modReport.h"

#include <QLocale>
#include <QPageLayout>

#include <cstdint>
#include <functional>
#include <string>

class QPagedPaintDevice;

namespace kolven::report {

// `value` with the locale's digit grouping and no decimals.
std::string groupedText(const QLocale& locale, std::int32_t value);

// Report content that groups digits as `locale` does, with `dateText` for the footer.
ReportContent localeContent(std::span<const std::int32_t> values, bool printSetupParams, bool printShiftData,
                            std::function<std::string()> dateText, const QLocale& locale = QLocale());

// The page of a report written straight to a PDF file: Letter where the locale
// measures in US units, A4 elsewhere, portrait, with a quarter inch all round
// left unprinted as on a printer.
QPageLayout pdfReportLayout(const QLocale& locale = QLocale());

struct RenderResult {
    bool ok = true; // false when the device could not be started or failed
    int pages = 0;  // device pages printed
};

// Lays the report out `copies` times (each numbered from page 1) on `device` and
// ends the job. Nothing is drawn, and no job started, when no section is chosen.
RenderResult renderReport(QPagedPaintDevice& device, const std::string& title, const ReportContent& content,
                          int copies = 1);

} // namespace kolven::report
