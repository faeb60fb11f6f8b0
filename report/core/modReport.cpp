/*
 * Lays the report out on a ReportPage as a set-up section and a shift-data section, each chosen by
 * a flag in the content. A section starts with a page header and ends with a footer, which also
 * begins the next page. Between blocks, EnsureRoom breaks the page when too little space is left;
 * the lines inside a block are not checked, so the count passed to it must cover the whole block.
 * A y position of 0 marks a page that has no header yet.
 */
#include "modReport.h"

#include "ReportPrinter.h"

#include <array>
#include <initializer_list>

namespace kolven::report {

namespace {

// Elements of the data set the report prints.
constexpr int kTripOffsetElement = 0;
// A shift block takes 42 elements, 6 counts and then 36 trips: from 37 it runs to 78, and from 79
// to 120, just below the lifetime count.
constexpr int kCurrentShiftBase = 37;
constexpr int kLastShiftBase = 79;
constexpr int kLifetimeCountElement = 121;
constexpr int kSpindles = 36;
constexpr int kTripRows = 12;

// One lettered group of set-up parameters: its heading, the lines it needs on the
// page before it starts (0: no check), its first element and its item labels.
struct SetupGroup {
    const char* heading;
    int roomLines;
    int firstElement;
    std::initializer_list<const char*> labels;
};

// Labels map to consecutive elements from firstElement: 122 to 124, 125 to 134 and 135 to 137. A
// label inserted in the middle shifts the elements of those after it. The room is the heading plus
// the labels, so 1 + 10 = 11 for the second group and 1 + 3 = 4 for the third.
const SetupGroup kSetupGroups[] = {
    {"A. Speed Parameters",
     0,
     122,
     {"1. Canfeed Enable Low Speed: ", "2. Canfeed Enable High Speed: ", "3. Applicator Roll Speed Calibrate: "}},
    {"B. Blow-off Parameters",
     11,
     125,
     {"1. Number of Pins to Pin Chain Blow-off Port:", "2. Number of Cans to Blow-off for Each Misload:",
      "3. Number of Cans to Blow-off at Infeed Open:", "4. Number of Cans to Blow-off from Appl. No.1 at Restart:",
      "5. Number of Cans to Blow-off from Appl. No.2 at Restart:", "6. Q.C. Can Blow-off Port Shift Offset:",
      "7. Bad Can Blow-off Solenoid ON Response Time (msec):", "8. Bad Can Blow-off Solenoid Off Response Time (msec):",
      "9. Q.C. Can Blow-off Solenoid ON Response Time (msec):",
      "10. Q.C. Can Blow-off Solenoid Off Response Time (msec):"}},
    {"C. Machine Timing",
     4,
     135,
     {"1. Bad Can Blow-off ON Position (degrees):", "2. Q.C. Can Blow-off ON Position (degrees):",
      "3. Can Gate Timing ON Position (degrees):"}},
};

constexpr std::array<const char*, 6> kShiftCountLabels = {
    "1. Total Good Cans:",  "2. Total Blow-offs:", "3. Bad Can Blow-off:",
    "4. Manual Blow-offs:", "5. Q.C. Blow-offs:",  "6. Restart Blow-offs:"};

// The trips table's columns, from the left margin.
constexpr std::array<double, 3> kTripColumns = {0.75, 2.75, 4.75};

// One run of the report: the module's layout state and its procedures.
class ReportRun {
public:
    // The content is kept by reference and must outlive the run, as it does in the free
    // GenerateReport, where the run is a temporary.
    ReportRun(ReportPage& page, const std::string& title, const ReportContent& content)
        : Printer(page), ReportTitle(title), m_content(content)
    {
    }

    void GenerateReport()
    {
        LeftMargin = kLeftMargin;
        if (m_content.printSetupParams)
            PrintSetupSection();
        if (m_content.printShiftData)
            PrintShiftSection();
    }

private:
    // An element outside the data set reads as 0, so a short or empty data set still gives a full
    // report.
    std::int32_t value(int element) const
    {
        const auto& values = m_content.values;
        return element >= 0 && static_cast<std::size_t>(element) < values.size()
                   ? values[static_cast<std::size_t>(element)]
                   : 0;
    }
    std::string plain(int element) const { return std::to_string(value(element)); }
    std::string grouped(int element) const
    {
        return m_content.groupedValue ? m_content.groupedValue(value(element)) : plain(element);
    }

    void PrintPageHeader()
    {
        Printer.setFont({"Times", 12.0, true, false, false});
        const std::string header = "KOLVEN Report: " + ReportTitle;
        PrintX = (Printer.printableWidth() - Printer.textWidth(header) - LeftMargin) / 2.0;
        PrintY = 0.1;
        Printer.moveTo(PrintX, PrintY);
        Printer.printLine(header);
        PrintX = Printer.printableWidth() - LeftMargin;
        // printLine has already moved y down one line, so the rule lies two line heights below
        // 0.1, and the body starts 0.25 inch under it.
        PrintY = Printer.currentY() + Printer.textHeight(header);
        Printer.drawLine(LeftMargin, PrintY, PrintX, PrintY);
        Printer.moveTo(LeftMargin, PrintY + 0.25);
    }

    void EndReportPage()
    {
        const std::string pageText = "Page " + std::to_string(Printer.page());
        const std::string dateText = m_content.dateText ? m_content.dateText() : std::string();
        // The footer font comes first because the placing below measures it. The text ends 0.1
        // inch above the bottom edge, and the rule lies 0.1 inch above the text.
        Printer.setFont({"Times", 10.0, false, false, false});
        PrintY = Printer.printableHeight() - Printer.textHeight("I") - 0.1;
        Printer.moveTo(LeftMargin, PrintY);
        Printer.printStaying(dateText);
        Printer.setCurrentX(Printer.printableWidth() - Printer.textWidth(pageText) - LeftMargin);
        Printer.printLine(pageText);
        PrintX = Printer.printableWidth() - LeftMargin;
        PrintY = PrintY - 0.1;
        Printer.drawLine(LeftMargin, PrintY, PrintX, PrintY);
        // Sets y to 0, which EnsureRoom looks for. After the last section this adds no empty page,
        // by ReportPage's rule for newPage.
        Printer.newPage();
    }

    void EnsureRoom(bool ForceNewPage, int Lines)
    {
        if (ForceNewPage)
            EndReportPage();
        // The block and 0.9 inch for the footer must fit. On a height of 10 inches with lines of
        // 0.2, 20 lines need 4 inches, so the page breaks once y is above 5.1. The line height is
        // that of the font set at the call.
        if (Printer.printableHeight() - Lines * Printer.textHeight("I") < Printer.currentY() + 0.9)
            EndReportPage();
        // Comparing with exactly 0 works because newPage assigns 0.0 and the header then moves y
        // down.
        if (Printer.currentY() == 0.0)
            PrintPageHeader();
    }

    void SetReportFont(int Style)
    {
        switch (Style) {
        case 1:
            Printer.setFont({"Times", 12.0, false, false, false});
            break;
        case 2:
        case 5:
            Printer.setFont({"Times", 14.0, true, false, false});
            break;
        default:
            break;
        }
    }

    void PrintHeading(const char* heading)
    {
        SetReportFont(2);
        Printer.setCurrentX(LeftMargin + 0.25);
        Printer.printLine(heading);
        // Leaves the item font set for the lines that follow and for the next EnsureRoom to
        // measure with.
        SetReportFont(1);
    }

    // The label at the item indent and the value ending at `edge`.
    void PrintItemLine(const std::string& label, const std::string& valueText, double edge)
    {
        Printer.setCurrentX(LeftMargin + 0.5);
        Printer.printStaying(label);
        // Measured back from the edge so that values line up on the right: with edge 6.0, a value
        // 0.4 wide starts at 5.6. The edge counts from the printable area's left side, not from
        // LeftMargin.
        Printer.setCurrentX(edge - Printer.textWidth(valueText));
        Printer.printLine(valueText);
    }

    void PrintSetupSection()
    {
        PrintPageHeader();
        SetReportFont(5);
        Printer.printLine("Set-up Parameters");
        Printer.printEmptyLine();
        bool first = true;
        for (const SetupGroup& group : kSetupGroups) {
            if (!first) {
                Printer.printEmptyLine();
                EnsureRoom(false, group.roomLines);
            }
            first = false;
            PrintHeading(group.heading);
            int element = group.firstElement;
            for (const char* label : group.labels)
                PrintItemLine(label, plain(element++), kSetupValueEdge);
        }
        Printer.printEmptyLine();
        EndReportPage();
    }

    void PrintShiftSection()
    {
        PrintPageHeader();
        SetReportFont(5);
        Printer.printLine("Data Collection Counts (shift data)");
        Printer.printEmptyLine();
        PrintHeading("A. Trips Per Spindle");
        PrintItemLine("1. Spindle No.1 Trip Shift Offset:", plain(kTripOffsetElement), kShiftValueEdge);

        Printer.printEmptyLine();
        // The 20 lines are the heading, 6 counts, the trips label and 12 table rows.
        EnsureRoom(false, 20);
        PrintHeading("B. Current Shift Data");
        PrintShiftBlock(kCurrentShiftBase);

        Printer.printEmptyLine();
        EnsureRoom(false, 20);
        PrintHeading("C. Last (previous) Shift Data");
        PrintShiftBlock(kLastShiftBase);

        Printer.printEmptyLine();
        EnsureRoom(false, 2);
        PrintHeading("D. Lifetime Can Count");
        PrintItemLine("1. Lifetime Can Count (x1,000):", grouped(kLifetimeCountElement), kShiftValueEdge);

        Printer.printEmptyLine();
        EndReportPage();
    }

    void PrintShiftBlock(int base)
    {
        for (std::size_t i = 0; i < kShiftCountLabels.size(); ++i)
            PrintItemLine(kShiftCountLabels[i], grouped(base + static_cast<int>(i)), kShiftValueEdge);
        Printer.setCurrentX(LeftMargin + 0.5);
        Printer.printLine("7. Trips Per Spindle:");
        // The trips follow the 6 counts, so base 37 puts spindle 1 at element 43.
        PrintTripsTable(base + 6);
    }

    // Spindles 1..12, 13..24 and 25..36 side by side, all 36 whatever the machine has.
    void PrintTripsTable(int firstTrip)
    {
        for (int row = 0; row < kTripRows; ++row) {
            for (std::size_t column = 0; column < kTripColumns.size(); ++column) {
                // Row 0 holds spindles 1, 13 and 25, and row 11 holds 12, 24 and 36; with
                // firstTrip 43, spindle 36 reads element 78.
                const int spindle = row + 1 + static_cast<int>(column) * kTripRows;
                const std::string cell = std::to_string(spindle) + ": " + grouped(firstTrip + spindle - 1);
                Printer.setCurrentX(LeftMargin + kTripColumns[column]);
                // Only the last column ends the line, so the cells of a row share one y.
                if (column + 1 < kTripColumns.size())
                    Printer.printStaying(cell);
                else
                    Printer.printLine(cell);
            }
        }
    }

    ReportPrinter Printer;
    std::string ReportTitle;
    const ReportContent& m_content;
    double LeftMargin = kLeftMargin;
    double PrintX = 0.0;
    double PrintY = 0.0;
};

static_assert(kSpindles == kTripRows * 3);

} // namespace

void GenerateReport(ReportPage& page, const std::string& ReportTitle, const ReportContent& content)
{
    ReportRun(page, ReportTitle, content).GenerateReport();
}

} // namespace kolven::report
