/*
 * Gives the layout tests a fixed page, footer date and number format, so that a rendered report
 * has positions and text they can predict.
 */
#include "ReportPdf.h"

#include <QPdfWriter>

namespace kolven::test {

QPageLayout testPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0.25, 0.25, 0.25, 0.25),
                       QPageLayout::Inch);
}

report::ReportContent testContent(const std::vector<std::int32_t>& values, bool setup, bool shift)
{
    return report::localeContent(
        values, setup, shift, [] { return std::string(kTestDate); }, QLocale(QLocale::English, QLocale::UnitedStates));
}

report::RenderResult renderTestPdf(const QString& path, const std::string& title, const report::ReportContent& content)
{
    QPdfWriter writer(path);
    // Set before rendering, since the page size and margins decide where lines and page breaks
    // fall.
    writer.setPageLayout(testPageLayout());
    return report::renderReport(writer, title, content);
}

} // namespace kolven::test
