/*
 * Checks how readDiskIdent turns a program's files on disk into board type, name, checksum and
 * revision, and how the board clock's texts and register writes are formed. The table cases write
 * a program into a temporary folder, read it back and compare the fields, or look for the revision
 * file's name in the error. The date test sets the image file's time itself, so its result does
 * not depend on when it runs.
 */
#include "targetboard/core/DiskIdent.h"
#include "targetboard/core/BoardClock.h"

#include "shell/core/DateText.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>

using kolven::targetboard::DiskIdentRead;
using kolven::targetboard::readDiskIdent;
using kolven::test::ProgramFileSet;
using kolven::test::TempFolder;

namespace {

// A row with error set stops after the error check, so its other expected values are never
// compared.
struct IdentCase {
    const char* label;
    std::optional<std::string> rev; // the revision file's content; none for no file
    const char* qpx;
    int boardType;
    const char* name;
    int checksum;
    int revision;
    bool error;
};

class DiskIdentCases : public ::testing::TestWithParam<IdentCase> {};

TEST_P(DiskIdentCases, FromTheRevisionFile)
{
    const IdentCase& c = GetParam();
    TempFolder folder;
    ProgramFileSet wanted;
    wanted.qpx = c.qpx;
    wanted.rev = c.rev;
    const DiskIdentRead read = readDiskIdent(writeProgram(folder, "PRESS", wanted));
    EXPECT_EQ(read.error.has_value(), c.error);
    if (c.error) {
        EXPECT_NE(read.error->description.find("PRESS.rev"), std::string::npos) << read.error->description;
        return;
    }
    EXPECT_EQ(read.ident.boardType, c.boardType);
    EXPECT_EQ(read.ident.name, c.name);
    EXPECT_EQ(read.ident.checksum, c.checksum);
    EXPECT_EQ(read.ident.revision, c.revision);
    // A name of "-" stands for no revision record, and the image path must be empty in just that
    // case.
    EXPECT_EQ(read.ident.imagePath.empty(), std::string(c.name) == "-");
}

// The last four characters of the first field are checksum and revision, the rest is the name:
// PRESS13:07 gives PRESS1, 3: and 07. In the checksum the characters after 9 count on, so : is 10
// and ? is 15, which makes 3: 0x3A and ?: 0xFA. GoogleTest needs the labels to be unique and free
// of blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rev, DiskIdentCases,
    ::testing::Values(IdentCase{"PRESS1", std::string("PRESS13:07\r\n"), "D,x\r\n", 'D', "PRESS1", 0x3A, 7, false},
                      IdentCase{"QuotedField", std::string("\"AB13<05\",more\r\n"), "A\r\n", 'A', "AB1", 0x3C, 5,
                                false},
                      IdentCase{"FourCharacters", std::string("?:0F\r\n"), "6\r\n", '6', "", 0xFA, 0x0F, false},
                      IdentCase{"NoFile", std::nullopt, "2\r\n", '2', "-", 0, 0, false},
                      IdentCase{"EmptyFile", std::string(""), "D\r\n", 'D', "-", 0, 0, false},
                      IdentCase{"EmptyProgramFile", std::string("AB13<05\r\n"), "", 'D', "AB1", 0x3C, 5, false},
                      IdentCase{"TooShort", std::string("3:0\r\n"), "D\r\n", 0, "", 0, 0, true},
                      IdentCase{"NoMarkHex", std::string("PRESS1XY07\r\n"), "D\r\n", 0, "", 0, 0, true},
                      IdentCase{"NoMarkHexRevision", std::string("PRESS13:0@\r\n"), "D\r\n", 0, "", 0, 0, true}),
    [](const auto& info) { return std::string(info.param.label); });

// Without the .qpx the name stays empty, unlike the "-" of a program that merely lacks its
// revision file.
TEST(DiskIdent, NothingForAMissingProgramFile)
{
    TempFolder folder;
    const DiskIdentRead read = readDiskIdent(folder.file("NONE.qpx"));
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.ident.boardType, 0);
    EXPECT_EQ(read.ident.name, "");
}

TEST(DiskIdent, RevDateIsTheImagesModificationTime)
{
    TempFolder folder;
    ProgramFileSet wanted;
    wanted.hex = ":00000001FF\r\n";
    const auto read = readDiskIdent(writeProgram(folder, "JOB", wanted));
    ASSERT_EQ(read.ident.imagePath, folder.file("JOB.hex"));
    const std::time_t when = 1049712330; // 7 April 2003
    std::filesystem::last_write_time(read.ident.imagePath,
                                     std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));
    EXPECT_EQ(kolven::targetboard::revDateText(read.ident.imagePath), kolven::generalDateText(when));
    EXPECT_EQ(kolven::targetboard::revDateText(folder.file("NONE.hex")), "-");
    EXPECT_EQ(kolven::targetboard::revDateText(""), "-");
}

TEST(BoardClock, TextsAndWritesOfOneReading)
{
    const kolven::targetboard::WallTime t{2003, 4, 7, 9, 5, 3};
    EXPECT_EQ(kolven::targetboard::clockTimeText(t), "09 : 05 : 03");
    EXPECT_EQ(kolven::targetboard::clockDateText(t), "04 - 07 - 2003");
    using W = kolven::targetboard::RegisterWrite;
    EXPECT_EQ(kolven::targetboard::currentTimeWrites(t),
              (std::vector<W>{{"B43012", "9"}, {"B43010", "5"}, {"B43008", "3"}}));
    // The year goes out as two digits with its zero, while month and day carry none.
    EXPECT_EQ(kolven::targetboard::currentDateWrites(t),
              (std::vector<W>{{"B43016", "4"}, {"B43015", "7"}, {"B43017", "03"}}));
}

} // namespace
