/*
 * Board memory is read over the simulated link and turned into the files of a program, and the
 * tests compare those files and the boxes shown. A transfer needs three things in order: a program
 * file chosen with UploadFile, InUploadMode set as the request, and a ProgramUpload that is
 * stepped or run to its end. The memory in the rig supplies the image, the ident and the
 * configuration bytes. One test sends the uploaded files back through a download to show that
 * nothing is lost on the way.
 */
#include "link/ProgramUpload.h"
#include "board/FactoryProgram.h"
#include "link/ProgramDownload.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kolven::test {
namespace {

using Outcome = ProgramUpload::Outcome;

// Fixture for tests that start online with an empty traffic log. The first character of the
// program file picks the board and with it the address range that is read.
class Upload : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a link
    // that never came up.
    void SetUp() override { ASSERT_TRUE(rig.goOnline()); }
    // Selects JOB.qpx (first line `qpx`) for an upload and runs it.
    Outcome upload(const std::string& qpx)
    {
        rig.folder.write("JOB.qpx", qpx);
        rig.link.UploadFile(rig.folder.file("JOB.qpx"));
        rig.link.InUploadMode = true;
        ProgramUpload transfer(rig.link);
        transfer.runToEnd(rig.clock);
        // These checks run for each upload made through this helper: the request flag, the ident
        // flag and the busy state must be released before the outcome is looked at, or the next
        // transfer would start from stale state.
        EXPECT_FALSE(rig.link.InUploadMode);
        EXPECT_FALSE(rig.link.ReadingIdent());
        EXPECT_FALSE(rig.link.Busy());
        return transfer.outcome();
    }
    // Writes the ten-byte ident block: eight characters at 61424 to 61431, filled up with zeros,
    // then the checksum at 61432 and the revision at 61433. Characters past the eighth are
    // dropped.
    void setIdent(const std::string& ident, std::uint8_t checksum, std::uint8_t revision)
    {
        for (std::size_t i = 0; i < 8; ++i)
            rig.memory.setByte(static_cast<std::uint16_t>(61424 + i),
                               i < ident.size() ? static_cast<std::uint8_t>(ident[i]) : 0);
        rig.memory.setByte(61432, checksum);
        rig.memory.setByte(61433, revision);
    }

    LinkRig rig;
};

// Code 49 is refused when selected for download, yet an upload from it completes. With no range to
// read, the hex file holds just the end record, while the revision file is written as usual:
// checksum 0x3A becomes "3:" and revision 7 becomes "07".
TEST_F(Upload, BoardWithoutAProgramAreaWritesOnlyTheEndRecord)
{
    setIdent("PRESS1", 0x3A, 7);
    EXPECT_EQ(upload("1\r\n"), Outcome::Completed);
    EXPECT_EQ(rig.folder.read("JOB.hex"), ":00000001FF\r\n");
    EXPECT_EQ(rig.folder.read("JOB.rev"), std::string("PRESS1\0\0", 8) + "3:07\r\n");
    EXPECT_FALSE(fileExists(rig.folder.file("JOB.lcf")));
    EXPECT_EQ(rig.prompter.titles(), std::vector<std::string>{"Program Upload"});
    EXPECT_EQ(rig.prompter.prompts[0].text, "Program Upload Complete!");
    EXPECT_TRUE(rig.link.OnlineMode);
}

TEST_F(Upload, K6290ProgramAreaBecomesStandardRecordsAndDownloadsBackUnchanged)
{
    board::loadFactoryProgram(rig.memory, 0x5E);
    setIdent("BLOWOFF", 0x5E, 3);
    EXPECT_EQ(upload("D,program\r\n"), Outcome::Completed);
    const auto lines = linesOf(rig.folder.read("JOB.hex"));
    // The range 0x4000 to 0xBFFF is 32768 bytes, which makes 2048 records of sixteen, and the end
    // record is the last line. Record 2047, counted from 0, therefore starts at 0xBFF0.
    ASSERT_EQ(lines.size(), 2049u);
    EXPECT_EQ(lines[0].substr(0, 9), ":10400000");
    EXPECT_EQ(lines[2047].substr(0, 9), ":10BFF000");
    EXPECT_EQ(lines[2047], ":10BFF000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF51");
    EXPECT_EQ(lines[2048], ":00000001FF");
    EXPECT_NE(rig.folder.read("JOB.hex").find("\r\n"), std::string::npos);
    EXPECT_EQ(rig.folder.read("JOB.rev"), std::string("BLOWOFF\0", 8) + "5>03\r\n");

    // Into a board whose program area was wiped, and back out again: the same files.
    const auto image = rig.memory.bytes();
    for (std::uint32_t a = 0x4000; a < 0xC000; ++a)
        rig.memory.setByte(static_cast<std::uint16_t>(a), 0);
    // A different ident, checksum and revision go in as well, so the comparison of the ident block
    // below can pass just if the download wrote it.
    setIdent("OTHER", 1, 1);
    rig.link.DownloadFile(rig.folder.file("JOB.qpx"));
    ASSERT_TRUE(rig.link.ValidProgram());
    EXPECT_EQ(rig.link.programFiles().FileIdent, "BLOWOFF");
    // The answer has to be queued before the run, since runToEnd does not hand control back to the
    // test until the transfer is over.
    rig.prompter.answerNext(Answer::Yes);
    ProgramDownload download(rig.link);
    download.runToEnd(rig.clock);
    ASSERT_EQ(download.outcome(), ProgramDownload::Outcome::Completed);
    // `image` was declared with plain auto and is thus a copy, which the wipe did not touch. The
    // second range, 61424 up to but not including 61434, is the ident block.
    EXPECT_TRUE(std::equal(image.begin() + 0x4000, image.begin() + 0xC000, rig.memory.bytes().begin() + 0x4000));
    EXPECT_TRUE(std::equal(image.begin() + 61424, image.begin() + 61434, rig.memory.bytes().begin() + 61424));

    const std::string hex = rig.folder.read("JOB.hex");
    const std::string rev = rig.folder.read("JOB.rev");
    EXPECT_EQ(upload("D,program\r\n"), Outcome::Completed);
    EXPECT_EQ(rig.folder.read("JOB.hex"), hex);
    EXPECT_EQ(rig.folder.read("JOB.rev"), rev);
}

// The board holds values and the file holds their codes: 5 at 8190 becomes digit 2, 10 at 8188
// becomes digit 2, and 7 at 8189 is written as it is. The hex file has 0x2000 / 16 = 512 data
// records and the end record.
TEST_F(Upload, ConfigurationBoardsGetTheirLcfFile)
{
    rig.memory.setByte(8190, 5);
    rig.memory.setByte(8189, 7);
    rig.memory.setByte(8188, 10);
    EXPECT_EQ(upload("8\r\n"), Outcome::Completed);
    EXPECT_EQ(rig.folder.read("JOB.lcf"), "F" + std::string(34, '0') + "2" + "00" + "7" + "2" + "000%\r\n");
    EXPECT_EQ(linesOf(rig.folder.read("JOB.hex")).size(), 0x2000u / 16 + 1);
}

TEST_F(Upload, OfflineShowsItsMessageAndSendsNothing)
{
    // SetUp went online, so the flag is cleared by hand. The request must still be withdrawn after
    // the message, or it would stay pending.
    rig.link.OnlineMode = false;
    rig.folder.write("JOB.qpx", "D\r\n");
    rig.link.UploadFile(rig.folder.file("JOB.qpx"));
    rig.link.InUploadMode = true;
    rig.link.UploadProgram(); // the link's own member runs the same steps to their end
    EXPECT_FALSE(rig.link.InUploadMode);
    EXPECT_EQ(rig.log(), "");
    ASSERT_EQ(rig.prompter.prompts.size(), 1u);
    EXPECT_EQ(rig.prompter.prompts[0].title, "Program Upload");
    EXPECT_EQ(rig.prompter.prompts[0].text, "Program is Currently OFFLINE.\r\n\r\nSwitch to ONLINE MODE to Continue.");
}

// Choosing a file is not a request. With InUploadMode left false the transfer ends at once,
// without a box and without traffic.
TEST_F(Upload, DoesNothingUnlessAsked)
{
    rig.folder.write("JOB.qpx", "D\r\n");
    rig.link.UploadFile(rig.folder.file("JOB.qpx"));
    ProgramUpload transfer(rig.link);
    transfer.runToEnd(rig.clock);
    EXPECT_EQ(transfer.outcome(), Outcome::NotRequested);
    EXPECT_EQ(rig.log(), "");
    EXPECT_TRUE(rig.prompter.prompts.empty());
}

TEST_F(Upload, ReadTheBoardRefusesLeavesThePreviousFiles)
{
    rig.folder.write("JOB.hex", "previous image\r\n");
    rig.folder.write("JOB.rev", "previous ident\r\n");
    // The echo of an address high byte comes back wrong once, in the middle of the image.
    std::size_t reads = 0;
    rig.prompter.during = nullptr;
    rig.folder.write("JOB.qpx", "D\r\n");
    rig.link.UploadFile(rig.folder.file("JOB.qpx"));
    rig.link.InUploadMode = true;
    ProgramUpload transfer(rig.link);
    // Stepping by hand lets the fault be set between two steps of a running transfer, which
    // runToEnd would not allow. After the 40th step that reports more work, one echo is falsified.
    while (transfer.step()) {
        if (++reads == 40)
            rig.protocol.faults().wrongEchoes = 1;
    }
    EXPECT_EQ(transfer.outcome(), Outcome::Failed);
    EXPECT_EQ(rig.prompter.prompts.back().text, "Program Upload Not Complete!\r\n\r\nHEX file not created.");
    EXPECT_EQ(rig.prompter.prompts.back().icon, Icon::Critical);
    // An upload that breaks off must not cost the user the earlier files, so both still hold their
    // old text. The failed access also takes the link offline.
    EXPECT_EQ(rig.folder.read("JOB.hex"), "previous image\r\n");
    EXPECT_EQ(rig.folder.read("JOB.rev"), "previous ident\r\n");
    EXPECT_FALSE(rig.link.OnlineMode);
}

TEST_F(Upload, ProgressShowsTheIdentThenEachAddress)
{
    rig.folder.write("JOB.qpx", "4\r\n"); // 0x2000..0x3FFF
    rig.link.UploadFile(rig.folder.file("JOB.qpx"));
    rig.link.InUploadMode = true;
    ProgramUpload transfer(rig.link);
    std::vector<std::string> seen;
    bool readingIdent = false;
    while (transfer.step()) {
        readingIdent = readingIdent || rig.link.ReadingIdent();
        // Repeated values are folded into one, so the list counts changes of the displayed address
        // and not steps.
        if (seen.empty() || seen.back() != rig.link.CurrentProgramAdd())
            seen.push_back(rig.link.CurrentProgramAdd());
    }
    EXPECT_TRUE(readingIdent);
    // A single blank is shown until the first address appears, then come 512 addresses, sixteen
    // apart, from 2000H to 3FF0H.
    ASSERT_EQ(seen.size(), 1u + 512u);
    EXPECT_EQ(seen[0], " ");
    EXPECT_EQ(seen[1], "2000H");
    EXPECT_EQ(seen.back(), "3FF0H");
    EXPECT_EQ(transfer.recordsDone(), 512);
    EXPECT_EQ(transfer.recordsTotal(), 512);
}

} // namespace
} // namespace kolven::test
