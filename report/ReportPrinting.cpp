/*
 * Draws the working data set's report on a Qt printer and words the message for a failed job.
 */
#include "ReportPrinting.h"

#include "report/render/ReportRender.h"

#include "shell/core/AppState.h"
#include "shell/core/DateText.h"

#include <QPrinter>

#include <algorithm>

namespace kolven::report {

bool printReport(QPrinter& printer)
{
    const auto content = localeContent(gDataSet.Values, gPrintSetupParams, gPrintShiftData, generalDateNow);
    const RenderResult result = renderReport(printer, gFileNameCaption, content, copiesToDraw(printer));
    // The printer can be in its error state even when the drawing went through, so both are
    // checked.
    return result.ok && printer.printerState() != QPrinter::Error;
}

int copiesToDraw(const QPrinter& printer)
{
    // A printer that makes copies itself needs one drawing; otherwise 3 copies mean 3 drawings,
    // and a count below 1 still draws once.
    return printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
}

std::string printFailureText(const QPrinter& printer)
{
    std::string text = "The report could not be printed.";
    if (printer.outputFormat() == QPrinter::PdfFormat)
        text += "\r\n\r\nThe file " + printer.outputFileName().toStdString() + " could not be written.";
    return text;
}

} // namespace kolven::report
