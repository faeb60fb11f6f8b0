#pragma once

#include "PdfText.h"

#include "report/render/ReportRender.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace kolven::test {

// The page the layout tests print on: US Letter, a quarter inch unprinted all round.
constexpr double kTestMargin = 0.25 * kPointsPerInch; // the printable area's origin, in points
QPageLayout testPageLayout();

// The footer's date in the layout tests.
constexpr const char* kTestDate = "12/24/2025 8:05:09 AM";

// Report content on `values` with US digit grouping and the test date.
report::ReportContent testContent(const std::vector<std::int32_t>& values, bool setup, bool shift);

// Renders a report as a PDF file at `path` on the test page.
report::RenderResult renderTestPdf(const QString& path, const std::string& title, const report::ReportContent& content);

// A position on the printable area in inches, as points from the page's corner.
inline double pageX(double inches)
{
    return kTestMargin + inches * kPointsPerInch;
}
inline double pageY(double inches)
{
    return kTestMargin + inches * kPointsPerInch;
}

} // namespace kolven::test
