#include "link/ProgramFiles.h"
#include "base/TabColumns.h"
#include "link/HexRecord.h"
#include "link/MarkHex.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ProgramFiles.h"

#include <gtest/gtest.h>

namespace kolven::test {
namespace {

// GoogleTest builds a new fixture for each test, so the folder, the link and the list of recorded
// prompts start fresh and a test may assert that no box was shown at all.
class ProgramSelection : public ::testing::Test {
protected:
    std::string write(const std::string& name, const ProgramFileSet& wanted)
    {
        return writeProgram(rig.folder, name, wanted);
    }
    LinkRig rig;
};

// An empty file set makes writeProgram use its own defaults, and the values expected here follow
// from those, so changing the defaults breaks this test. The board type is the character code of
// the first line's opening letter, 'D' being 68, and the checksum is held as decimal text.
TEST_F(ProgramSelection, Job7FormsItsSiblingsAndIsValidWithItsRevisionFile)
{
    const std::string qpx = write("JOB7", {});
    rig.link.DownloadFile(qpx);
    const auto& files = rig.link.programFiles();
    EXPECT_EQ(files.QPXFile, rig.folder.file("JOB7.qpx"));
    EXPECT_EQ(files.RevFile, rig.folder.file("JOB7.rev"));
    EXPECT_EQ(files.HexFile, rig.folder.file("JOB7.hex"));
    EXPECT_EQ(files.LcfFile, rig.folder.file("JOB7.lcf"));
    EXPECT_EQ(files.FileBoardType, 68);
    EXPECT_EQ(files.FileBoardName, "K6290(PLC)");
    EXPECT_EQ(files.FileIdent, "AB1");
    EXPECT_EQ(files.FileChecksum, "60");
    EXPECT_EQ(files.FileRevision, "5");
    EXPECT_TRUE(rig.link.ValidProgram());
    EXPECT_TRUE(rig.prompter.prompts.empty());
}

// Sibling names are matched against what is on disk without regard to case, and the spelling found
// there is kept. This matters on file systems where OLD.rev and OLD.REV are different files. With
// no match, the path is formed with a lower-case extension, as for the hex file.
TEST_F(ProgramSelection, SiblingsKeepTheLetterCaseTheyHaveOnDisk)
{
    rig.folder.write("OLD.QPX", "D\r\n");
    // The line is cut from its end: "07" is the revision and becomes "7", "3:" is the checksum,
    // and what is left, "PRESS1", is the ident. In mark-hex ':' stands for A, so "3:" is 0x3A,
    // shown as 58.
    rig.folder.write("OLD.REV", "PRESS13:07\r\n");
    rig.link.DownloadFile(rig.folder.file("OLD.QPX"));
    EXPECT_EQ(rig.link.programFiles().RevFile, rig.folder.file("OLD.REV"));
    EXPECT_EQ(rig.link.programFiles().QPXFile, rig.folder.file("OLD.QPX"));
    EXPECT_EQ(rig.link.programFiles().HexFile, rig.folder.file("OLD.hex")); // none on disk
    EXPECT_EQ(rig.link.programFiles().FileIdent, "PRESS1");
    EXPECT_EQ(rig.link.programFiles().FileChecksum, "58");
    EXPECT_EQ(rig.link.programFiles().FileRevision, "7");
    EXPECT_TRUE(rig.link.ValidProgram());
}

// One refused program: the files to write and the single box that must end the selection. The name
// also becomes the test's suffix, so it has to be unique and may hold just letters, digits and
// underscores.
struct Refusal {
    const char* name;
    ProgramFileSet wanted;
    const char* title;
    const char* text; // "$" stands for the program folder
    Icon icon;
};

class SelectionRefusals : public ProgramSelection, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SelectionRefusals, ShowTheirMessageAndLeaveTheProgramInvalid)
{
    const auto& c = GetParam();
    rig.link.DownloadFile(write("JOB", c.wanted));
    EXPECT_FALSE(rig.link.ValidProgram());
    ASSERT_FALSE(rig.prompter.prompts.empty());
    // The last box is the one compared, since a selection can raise more than one: a revision line
    // that is too short first gives an error box of its own and then the refusal.
    const auto& box = rig.prompter.prompts.back();
    std::string text = c.text;
    // The temporary folder is known just at run time, so its path is put in here. Texts without
    // the mark are compared as they stand.
    if (auto at = text.find('$'); at != std::string::npos)
        text.replace(at, 1, rig.folder.path());
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, c.icon);
    EXPECT_EQ(box.buttons, Buttons::Ok);
}

// The number in a case name is the character code of the first character in the program file: '8'
// is 56, 'E' is 69 and '1' is 49. Text after that character, as in "8,x", does not change the
// code. Codes 69 and 49 are turned away for what they are, with texts that name the job instead of
// a path, while 56 and 68 are refused over a sibling file.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionRefusals,
    ::testing::Values(
        Refusal{"MissingRevisionFileNamesItsPath",
                {"D\r\n", std::nullopt, {}, {}},
                "Program Download",
                "$/JOB.rev Revision File is Not Valid\r\n\r\nProgram Downloaded Halted!",
                Icon::Exclamation},
        Refusal{"Code56NeedsItsConfigurationFile",
                {"8,x\r\n", std::string("AB13<05\r\n"), {}, std::nullopt},
                "Program Download",
                "$/JOB.lcf Configuration File is Not Valid\r\n\r\nProgram Downloaded Halted!",
                Icon::Exclamation},
        Refusal{"Code69IsALimitSwitchProgram",
                {"E\r\n", {}, {}, {}},
                "PLS Program Download",
                "JOB file is a PLS target board program.\r\nOpen PLS program to download to target board.\r\n\r\n"
                "Program Downloaded Halted.",
                Icon::Information},
        Refusal{"Code49IsIncompatible",
                {"1\r\n", {}, {}, {}},
                "Program Download",
                "JOB file is incompatible with target board.\r\n\r\nProgram Downloaded Halted!",
                Icon::Critical},
        Refusal{"RevisionLineShorterThanFourCharacters",
                {"D\r\n", std::string("AB1\r\n"), {}, {}},
                "Program Download",
                "$/JOB.rev Revision File is Not Valid\r\n\r\nProgram Downloaded Halted!",
                Icon::Exclamation}),
    [](const auto& info) { return info.param.name; });

// "AB1" has three characters, one fewer than checksum and revision take together, so it cannot be
// split. The order of titles is part of the check: the critical error comes first, the refusal
// after it.
TEST_F(ProgramSelection, ShortRevisionLineIsReportedAsAnError)
{
    rig.link.DownloadFile(write("JOB", {"D\r\n", std::string("AB1\r\n"), {}, {}}));
    EXPECT_EQ(rig.prompter.titles(), (std::vector<std::string>{"RSComm-Set Program Ident", "Program Download"}));
    EXPECT_EQ(rig.prompter.prompts[0].icon, Icon::Critical);
}

TEST_F(ProgramSelection, Code56WithBothFilesReadsTheConfigurationDigits)
{
    // Counting from 1, 'F' is position 1 and the zeros fill 2 to 35, which puts "2" at 36, "7" at
    // 39 and "1" at 40. Those three become CfgB8190, CfgB8189 and CfgB8188.
    std::string lcf = std::string("F") + std::string(34, '0') + "2" + "00" + "7" + "1" + "000%\r\n";
    rig.link.DownloadFile(write("JOB", {"8\r\n", std::string("AB13<05\r\n"), {}, lcf}));
    EXPECT_TRUE(rig.link.ValidProgram());
    EXPECT_EQ(rig.link.programFiles().CfgB8190, 2);
    EXPECT_EQ(rig.link.programFiles().CfgB8189, 7);
    EXPECT_EQ(rig.link.programFiles().CfgB8188, 1);
}

// Reading the configuration file must not overrule the verdict on the revision file. The count of
// one also shows that the readable configuration adds no second box.
TEST_F(ProgramSelection, Code56WithoutItsRevisionFileStaysInvalidThoughTheConfigurationReads)
{
    std::string lcf = std::string("F") + std::string(34, '0') + "3003000%\r\n";
    rig.link.DownloadFile(write("JOB", {"8\r\n", std::nullopt, {}, lcf}));
    EXPECT_FALSE(rig.link.ValidProgram());
    EXPECT_EQ(rig.prompter.count("Program Download"), 1);
}

TEST_F(ProgramSelection, MissingOrEmptyProgramFileSelectsNothing)
{
    rig.link.DownloadFile(write("GOOD", {}));
    ASSERT_TRUE(rig.link.ValidProgram());
    rig.link.DownloadFile(rig.folder.file("NONE.qpx"));
    EXPECT_FALSE(rig.link.ValidProgram());
    // A program file that is not there drops the validity but leaves the paths of the previous
    // selection in place, so callers must ask ValidProgram before they use programFiles.
    EXPECT_EQ(rig.link.programFiles().RevFile, rig.folder.file("GOOD.rev"));
    rig.link.DownloadFile(write("EMPTY", {"", {}, {}, {}}));
    EXPECT_FALSE(rig.link.ValidProgram());
    EXPECT_TRUE(rig.prompter.prompts.empty());
}

// Mark-hex writes the digits A to F as ':' to '?', the six characters that follow '9' in ASCII.
// Both converters take a modifiable string, overwrite it and return the same text, so a caller who
// still needs the original must copy it first. Lower-case hex digits are not converted: "3c" stays
// "3c".
TEST(MarkHex, ConvertsBothWaysAndChangesItsArgument)
{
    std::string mark = "3<";
    EXPECT_EQ(RSComm::MarkHex2HEX(mark), "3C");
    EXPECT_EQ(mark, "3C");
    std::string hex = "3C";
    EXPECT_EQ(RSComm::HEX2MarkHEX(hex), "3<");
    EXPECT_EQ(hex, "3<");
    std::string lower = "3c";
    EXPECT_EQ(RSComm::HEX2MarkHEX(lower), "3c");
    std::string all = ":;<=>?09";
    EXPECT_EQ(RSComm::MarkHex2HEX(all), "ABCDEF09");
    EXPECT_EQ(leadingHexValue(":?"), 0u); // still mark-hex: no hexadecimal digit
    EXPECT_EQ(leadingHexValue(markHexToHex(":?")), 0xAFu);
    // leadingHexValue stops at the first character that is no hex digit and keeps what it has, so
    // "1G" gives 1 and a string that starts with such a character gives 0.
    EXPECT_EQ(leadingHexValue("1G"), 1u);
}

// The last four characters are checksum and revision, two each, and whatever stands before them is
// the ident, so a text of three characters yields no field. Going back, 0xAF becomes ":?" and 3
// becomes "03".
TEST(RevisionField, SplitsIdentChecksumAndRevisionAndPadsOnTheWayBack)
{
    auto field = splitRevisionField("ABCD1234:?03");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->ident, "ABCD1234");
    EXPECT_EQ(field->checksum, ":?");
    EXPECT_EQ(field->revision, "03");
    EXPECT_FALSE(splitRevisionField("123"));
    // The lengths 8 and 12 are needed because a std::string built from a bare literal ends at its
    // first zero byte, which would lose the ident's padding.
    EXPECT_EQ(revisionField(std::string("AB1\0\0\0\0\0", 8), 0xAF, 3), std::string("AB1\0\0\0\0\0:?03", 12));
    EXPECT_EQ(identWithoutPadding(std::string("AB1\0\0", 5)), "AB1");
}

TEST(ConfigDigits, ComeFromPositions36_39And40)
{
    const std::string line = configLine("G", {2, 7, 1});
    // One letter, 34 zeros and the nine characters "20071000%" make 44, so configLine returns the
    // line without its CR LF.
    EXPECT_EQ(line.size(), 44u);
    EXPECT_EQ(line, "G" + std::string(34, '0') + "2007" + "1000%");
    const auto digits = configDigits(line);
    EXPECT_EQ(digits.cfgB8190, 2);
    EXPECT_EQ(digits.cfgB8189, 7);
    EXPECT_EQ(digits.cfgB8188, 1);
    // A line too short to reach position 36 gives 0 instead of reading past its end.
    EXPECT_EQ(configDigits("short").cfgB8190, 0);
    // The digits in the file are codes for the values kept on the board, so 1, 2 and 3 stand for
    // 5, 10 and 20 at B8188. The B8190 pair is not a plain inverse: digit 0 gives 12, while the
    // text "12" gives digit 3.
    EXPECT_EQ(b8188Value(1), 5);
    EXPECT_EQ(b8188Value(2), 10);
    EXPECT_EQ(b8188Value(3), 20);
    EXPECT_EQ(b8190Value(1), 3);
    EXPECT_EQ(b8190Value(2), 5);
    EXPECT_EQ(b8190Value(0), 12);
    EXPECT_EQ(b8188Digit("10"), 2);
    EXPECT_EQ(b8190Digit("12"), 3);
}

// The count and address of a refused line are placeholders, since the test compares them just when
// a record came back.
struct RecordCase {
    const char* line;
    bool valid;
    int count;
    int address;
};

class HexRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(HexRecords, AreReadOrRefused)
{
    const auto& c = GetParam();
    auto record = parseHexRecord(c.line);
    ASSERT_EQ(record.has_value(), c.valid) << c.line;
    if (record) {
        EXPECT_EQ(record->count, c.count);
        EXPECT_EQ(record->address(), c.address);
        EXPECT_EQ(record->data.size(), static_cast<std::size_t>(c.count));
    }
}

// The first line reads as count 0x10, address 0x2000, type 00 and sixteen data bytes. A record
// needs its colon, hex digits throughout and at least as much data as its count announces:
// ":02400000AAB" promises two bytes, thus four digits, and has three.
INSTANTIATE_TEST_SUITE_P(Lines, HexRecords,
                         ::testing::Values(RecordCase{":10200000000102030405060708090A0B0C0D0E0F68", true, 16, 0x2000},
                                           RecordCase{":02400000aBcD", true, 2, 0x4000}, // no checksum, lower case
                                           RecordCase{":00000001FF", true, 0, 0},
                                           RecordCase{"10200000", false, 0, 0},      // no colon
                                           RecordCase{":0G400000AA", false, 0, 0},   // count
                                           RecordCase{":0240Z000AABB", false, 0, 0}, // address
                                           RecordCase{":02400000AAB", false, 0, 0},  // short of data
                                           RecordCase{":02400000AAXY", false, 0, 0}, // data
                                           RecordCase{":024000", false, 0, 0},       // no record type
                                           RecordCase{"", false, 0, 0}));

TEST(HexLines, UploadRecordsCarryTheStandardChecksum)
{
    const std::uint8_t data[] = {0x02, 0x33, 0x7A};
    // The bytes 03, 00, 30, 00, 02, 33 and 7A add up to 0xE2, and the checksum is what brings that
    // to 0x100: 0x1E. With no data the sum is 0, and so is the checksum.
    EXPECT_EQ(hexDataRecord(0x0030, data), ":0300300002337A1E");
    EXPECT_EQ(hexDataRecord(0x0000, {}), ":0000000000");
    auto record = parseHexRecord(":10400000" + std::string(32, 'F') + "B0");
    ASSERT_TRUE(record);
    // streamSum is the low byte of the plain sum, not its complement: 0x50 plus 16 times 0xFF is
    // 4160, which leaves 0x40.
    EXPECT_EQ(record->streamSum(), (0x10 + 0x40 + 16 * 0xFF) & 0xFF);
    EXPECT_EQ(record->addressText(), "4000H");
}

// A line end closes a line and does not open another, so a trailing one adds no empty entry, while
// a blank line between two others is kept. Text after the last line end still counts as a line.
TEST(HexLines, LinesEndWithCrLfOrLf)
{
    EXPECT_EQ(textLines(":00\r\n:01\n:02"), (std::vector<std::string>{":00", ":01", ":02"}));
    EXPECT_EQ(textLines(":00\r\n"), (std::vector<std::string>{":00"}));
    EXPECT_EQ(textLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(textLines("").empty());
}

TEST(TabColumns, LineTheSecondColumnUp)
{
    const std::string text = "Head:\r\n  Program Ident: \t\tAB1\r\n  Program Checksum: \t60\r\n\r\nEnd?";
    // The second column starts two places after the widest first column. "  Program Checksum: " is
    // 20 wide, so both values begin after 22 characters. A run of tabs counts as one separator,
    // and CR LF comes out as a bare LF.
    EXPECT_EQ(alignTabColumns(text), "Head:\n"
                                     "  Program Ident:      AB1\n"
                                     "  Program Checksum:   60\n"
                                     "\n"
                                     "End?");
    // The blank line is a row too, which is why there are five. A row without a tab has columns
    // false, and the text before the tabs keeps its trailing space.
    const auto rows = tabColumnRows(text);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[1].columns);
    EXPECT_EQ(rows[1].first, "  Program Ident: ");
    EXPECT_EQ(rows[1].second, "AB1");
    EXPECT_FALSE(rows[3].columns);
    EXPECT_EQ(alignTabColumns("no tabs\r\nhere"), "no tabs\nhere");
}

} // namespace
} // namespace kolven::test
