/*
 * Checks the shift export from the line list down to the bytes on disk, along with the date text
 * and the error for a path that can't be written. The fixture tests work on gDataSet, either as it
 * stands at the start or after filling chosen elements, and compare the result by line position.
 * Line numbers in the comments and the heading table count from 1, while the vector counts from 0,
 * so line n is lines[n - 1].
 */
#include "ShellTestSupport.h"

#include "shell/core/AppState.h"
#include "shell/core/DateText.h"
#include "shell/core/SetupFileCommands.h"
#include "shell/core/ShiftExport.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <ctime>

namespace kolven::test {
namespace {

class ShiftExportTest : public LinkFixture {};

// The window and kolvenctl write the upload time with this one function: the
// system's short date and long time, seconds included.
TEST(GeneralDate, ShortDateAndLongTime)
{
    const char* zone = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; afterwards zone itself serves
    // only to tell whether TZ was set at all.
    const std::string previousZone = zone ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Copied too, since the next setlocale call may overwrite the returned string.
    const std::string previousTime = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    // With UTC and the C locale fixed, the result doesn't depend on the machine: 1049710830 is 7
    // April 2003, 10:20:30, written month first.
    EXPECT_EQ(generalDateText(1049710830), "04/07/03 10:20:30");
    std::setlocale(LC_TIME, previousTime.c_str());
    if (zone)
        ::setenv("TZ", previousZone.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(ShiftExportTest, FreshStartExportsZerosUnderTheHeadings)
{
    auto lines = shiftExportLines(gDataSet, gFileNameTitle, gUploadNOW);
    ASSERT_EQ(lines.size(), 96u);
    EXPECT_EQ(lines[0], "untitled");
    EXPECT_EQ(lines[1], "Date: ");
    const std::string totals = "(Good Can, Total Blow-off, Misloads, Manual Blow-offs, QC Blow-offs, Restart Blow-off)";
    const std::pair<int, std::string> headings[] = {
        {3, " "},  {4, "Current Shift Data:"}, {5, totals},  {12, " "}, {13, "Current Shift Trips per Spindle:"},
        {50, " "}, {51, "Last Shift Data:"},   {52, totals}, {59, " "}, {60, "Last Shift Trips per Spindle"},
    };
    int valueLines = 0;
    for (int n = 3; n <= 96; ++n) {
        bool heading = false;
        for (const auto& [line, text] : headings)
            if (line == n) {
                EXPECT_EQ(lines[n - 1], text) << n;
                heading = true;
            }
        if (!heading) {
            EXPECT_EQ(lines[n - 1], "0") << n;
            ++valueLines;
        }
    }
    EXPECT_EQ(valueLines, 84);
}

TEST_F(ShiftExportTest, ValuesLandOnTheirLines)
{
    // Each value carries its own index, 1000 + i, so a wrong line shows which element landed
    // there.
    for (int i = 0; i <= 137; ++i)
        gDataSet.Values[i] = 1000 + i;
    // Replaces 1037, so the first exported value also shows that a minus sign is kept.
    gDataSet.Values[37] = -3;
    auto lines = shiftExportLines(gDataSet, "A.sdt", "x");
    EXPECT_EQ(lines[5], "-3");    // line 6: element 37
    EXPECT_EQ(lines[10], "1042"); // line 11: element 42
    EXPECT_EQ(lines[13], "1043"); // line 14: element 43
    EXPECT_EQ(lines[48], "1078"); // line 49
    EXPECT_EQ(lines[52], "1079"); // line 53
    EXPECT_EQ(lines[57], "1084"); // line 58
    EXPECT_EQ(lines[60], "1085"); // line 61
    EXPECT_EQ(lines[95], "1120"); // line 96: element 120
    for (const auto& line : lines)
        EXPECT_NE(line, "1036") << "element 36 is not exported";
}

TEST_F(ShiftExportTest, AfterOpeningAFileTheTitleAndOpenTimeLead)
{
    // Element 120 goes on the last line, so this value must come through saving, NewDataSet and
    // opening to end the text below.
    gDataSet.Values[120] = 17;
    ASSERT_FALSE(saveDataSetAs(folder.file("A.sdt")).error);
    NewDataSet();
    ASSERT_EQ(openSetupFile(folder.file("A.sdt"), prompter, "18/12/2025 10:30:00").outcome, OpenOutcome::Loaded);

    const std::string out = folder.file("shift.txt");
    ASSERT_FALSE(writeShiftExport(out, gDataSet, gFileNameTitle, gUploadNOW));
    auto bytes = readBytes(out);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("A.sdt\r\nDate: 18/12/2025 10:30:00\r\n \r\nCurrent Shift Data:\r\n", 0), 0u);
    // The leading line end makes 17 a whole line; 117 would not pass.
    EXPECT_EQ(text.substr(text.size() - 6), "\r\n17\r\n");
    std::size_t lineEnds = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lineEnds;
    EXPECT_EQ(lineEnds, 96u);
    // The first LF belongs to the first CR LF pair, so no bare LF comes before it.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST_F(ShiftExportTest, FailedExportIsAnError)
{
    // The parent folders don't exist, so the file can't be created and the error number is ENOENT.
    auto error = writeShiftExport(folder.file("no/such/folder.txt"), gDataSet, "", "");
    ASSERT_TRUE(error);
    EXPECT_TRUE(namesFileAndReason(*error, folder.file("no/such/folder.txt"))) << error->description;
    EXPECT_EQ(error->number, ENOENT);
}

} // namespace
} // namespace kolven::test
