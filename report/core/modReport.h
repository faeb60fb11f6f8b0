#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kolven::report {

class ReportPage;

// What one report shows and how it writes numbers and the date.
struct ReportContent {
    std::span<const std::int32_t> values; // the data set's values by element; missing elements print 0
    bool printSetupParams = true;         // the set-up section
    bool printShiftData = true;           // the shift-data section
    // A value with the system's digit grouping and no decimals ("12,345").
    std::function<std::string(std::int32_t)> groupedValue;
    // The current date and time as the footer shows them.
    std::function<std::string()> dateText;
};

// The report's fonts are all "Times"; every page is set in Liberation Serif
// (fonts-liberation2, metric-compatible with Times) wherever it is installed, so
// that lines, columns and page breaks are the same on every machine, whichever
// other Times-like faces it has; only without it does the system's Times stand in.
//
// Prints the chosen sections onto `page`, each starting on a fresh page with the
// page header and ending with the footer; the header reads "KOLVEN Report: " +
// `ReportTitle`. With no section chosen nothing is drawn. The caller ends the job.
void GenerateReport(ReportPage& page, const std::string& ReportTitle, const ReportContent& content);

// Layout figures, in inches on the printable area.
constexpr double kLeftMargin = 0.5;
constexpr double kSetupValueEdge = 5.5;
constexpr double kShiftValueEdge = 4.0;

} // namespace kolven::report
