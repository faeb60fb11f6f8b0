/*
 * Checks the exit status, the output and the journal lines of kolvenctl commands by calling the
 * parser and the command runner directly, with no child process. A test prepares set-up files,
 * board memory or journal lines in the rig, runs one or more commands through the fixture, and
 * compares what comes back. The commands of one test share the rig's memory and its journal, so a
 * later command sees what an earlier one wrote. In the diff test, status 0 means equal, 1 means a
 * difference, and 2 means the command was refused.
 */
#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TextFiles.h"

#include "shell/core/DataSet.h"
#include "shell/core/JournalLog.h"
#include "shell/core/SetupFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kolven::test {
namespace {

// diff, log and download --verify in this process against the in-process board,
// with the journal in the rig's folder (Support/Journal.cfg names it).
class CliJournal : public ::testing::Test {
protected:
    // Must run before the first command, since the commands find the journal through this file.
    void SetUp() override { rig.folder.write("Support/Journal.cfg", journalFolder + "\n"); }

    // Arguments the parser refuses come back as status 2 with the parser's message as the error
    // text, and no command runs. Tests can therefore check a refusal in the same way as a failed
    // command.
    RunResult kolvenctl(std::vector<std::string> args)
    {
        // The folder goes in front because the caller's first argument is usually the command
        // word, and general options stand before it.
        args.insert(args.begin(), {"--folder", rig.folder.path()});
        std::string error;
        auto options = cli::parseArguments(args, error);
        if (!options) {
            RunResult refused;
            refused.status = 2;
            refused.err = error;
            return refused;
        }
        std::ostringstream out;
        std::ostringstream err;
        // The rig's port and clock go in here, so the command talks to the in-process board.
        const cli::CliContext context{rig.port, rig.clock};
        RunResult result;
        result.status = cli::runCommand(*options, out, err, context);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // Two files made with the same number hold equal values, and files made with different numbers
    // differ in element 122 alone, which is W1092.
    std::string setupFile(const std::string& name, int canfeedLow)
    {
        DataSetRecord record = factoryDataSet(programVersionTag());
        record.Values[122] = canfeedLow;
        const std::string path = rig.folder.file(name);
        // The result tests false when the file has been written.
        EXPECT_FALSE(writeSetupFile(path, record));
        return path;
    }

    // The order of these members matters: the two below are initialised from the rig, so it has to
    // be built first.
    LinkRig rig;
    ModuleState state{rig.link, rig.port};
    std::string journalFolder = rig.folder.file("journal");
};

TEST_F(CliJournal, DiffOfTwoFilesAndOfAFileAgainstTheBoard)
{
    const std::string a = setupFile("a.sdt", 150);
    const std::string same = setupFile("same.sdt", 150);
    const std::string b = setupFile("b.sdt", 160);

    auto equal = kolvenctl({"diff", a, same});
    EXPECT_EQ(equal.status, 0) << equal.err;
    EXPECT_NE(equal.out.find("0 elements differ"), std::string::npos);

    auto differ = kolvenctl({"diff", a, b, "--format", "csv"});
    EXPECT_EQ(differ.status, 1);
    // The columns are element, address, caption, the first file's value, the second file's value,
    // and 1 for a difference.
    EXPECT_NE(differ.out.find("122,W1092,Canfeed Enable Low Speed,150,160,1\n"), std::string::npos) << differ.out;

    // Only W1092 is made to match the file. Its line must say that it does not differ, while the
    // run as a whole still ends with 1.
    rig.memory.setWord(1092, 150);
    auto board = kolvenctl({"diff", a, "--format", "jsonl"});
    EXPECT_EQ(board.status, 1) << board.err; // the factory values elsewhere are not on the board
    EXPECT_NE(board.out.find("{\"element\":122,\"address\":\"W1092\",\"caption\":\"Canfeed Enable Low Speed\","
                             "\"file\":150,\"board\":150,\"differs\":false}"),
              std::string::npos)
        << board.out;

    // One byte is no set-up file. An unreadable file, a missing one, an unknown format and a
    // missing operand all end with 2, which keeps them apart from a real difference.
    writeFile(rig.folder.file("bad.sdt"), "\x05");
    EXPECT_EQ(kolvenctl({"diff", rig.folder.file("bad.sdt"), a}).status, 2);
    EXPECT_EQ(kolvenctl({"diff", rig.folder.file("missing.sdt")}).status, 2);
    EXPECT_EQ(kolvenctl({"diff", a, b, "--format", "xml"}).status, 2);
    EXPECT_EQ(kolvenctl({"diff"}).status, 2);
}

TEST_F(CliJournal, DownloadVerifyFindsTheElementTheBoardDidNotKeep)
{
    const std::string file = setupFile("in.sdt", 150);
    // Acts as a board that does not keep what it was sent. 150 fits in the low byte, which lies at
    // 1092, so replacing that byte with 7 while the high byte is 0 makes the word read 7.
    rig.memory.setHostWriteObserver([this](std::uint16_t address, std::uint8_t) {
        if (address == 1092)
            rig.memory.setByte(1092, 7);
    });
    // Without --verify the same spoiled download ends with 0, so the failure below comes from the
    // comparison alone.
    auto plain = kolvenctl({"--yes", "download", "setup", file});
    EXPECT_EQ(plain.status, 0) << plain.err;
    auto verified = kolvenctl({"--yes", "download", "setup", file, "--verify"});
    EXPECT_EQ(verified.status, 1);
    EXPECT_NE(verified.err.find("kolvenctl: differs after download: Element 122 (W1092) Canfeed Enable Low Speed: "
                                "sent 150, reads 7"),
              std::string::npos)
        << verified.err;
}

TEST_F(CliJournal, LogFiltersAndSkipsDamagedLines)
{
    ASSERT_EQ(kolvenctl({"write", "W1092", "150"}).status, 0);
    ASSERT_EQ(kolvenctl({"write", "W1094", "151"}).status, 0);
    {
        // The inner block closes the stream, so both lines are in the file before the log is read.
        std::ofstream damage(journalFolder + "/journal.jsonl", std::ios::app);
        // The string and the object are never closed, so this line counts as damaged. The next one
        // is sound, and its date in 2000 gives the --since filter something to leave out.
        damage << "{\"time\":\"2027-01-0\n";
        damage << "{\"time\":\"2000-01-01T00:00:00Z\",\"kind\":\"alarm\",\"caption\":\"Jam\",\"new\":\"1\","
                  "\"result\":\"raised\"}\n";
    }
    auto all = kolvenctl({"log"});
    EXPECT_EQ(all.status, 0);
    // Two writes and the alarm are shown; the damaged line appears only as a count in the error
    // text.
    EXPECT_EQ(linesOf(all.out).size(), 3u) << all.out;
    // The question mark stands for an old value that the write did not record.
    EXPECT_NE(all.out.find("W1092 Canfeed Enable Low Speed  ? -> 150  written"), std::string::npos) << all.out;
    EXPECT_NE(all.err.find("1 damaged line of the journal skipped"), std::string::npos) << all.err;

    auto writes = kolvenctl({"log", "--kind", "write", "--format", "jsonl"});
    ASSERT_EQ(linesOf(writes.out).size(), 2u);
    EXPECT_TRUE(parseJournalLine(linesOf(writes.out)[0]));
    EXPECT_EQ(linesOf(kolvenctl({"log", "--since", "2001-01-01", "--kind", "alarm"}).out).size(), 0u);
    // Four lines are the CSV heading, the two writes and the alarm, which lies just after the
    // given time.
    EXPECT_EQ(linesOf(kolvenctl({"log", "--since", "1999-12-31T23:00", "--format", "csv"}).out).size(), 4u);
    EXPECT_EQ(kolvenctl({"log", "--since", "last week"}).status, 2);
    EXPECT_EQ(kolvenctl({"log", "--kind", "reads"}).status, 2);
}

// The program download's line holds the board's ident before, as the download
// read it for its question, and the ident read back after it.
TEST_F(CliJournal, ProgramDownloadJournalsTheIdentBeforeAndAfter)
{
    const std::string old = "OLD";
    // The name fills eight bytes, padded with spaces. The journal is expected to hold it without
    // the padding, as OLD.
    for (std::size_t i = 0; i < 8; ++i)
        rig.memory.setByte(static_cast<std::uint16_t>(61424 + i), i < old.size() ? old[i] : ' ');
    // These two bytes give the checksum 17 and the revision 2 of the old ident expected below.
    rig.memory.setByte(61432, 17);
    rig.memory.setByte(61433, 2);
    ProgramFileSet wanted;
    wanted.hex = hexImage(0x4000, 4);
    const std::string qpx = writeProgram(rig.folder, "JOB7", wanted);
    ASSERT_EQ(kolvenctl({"--yes", "program", "download", qpx}).status, 0);

    const auto read = readJournalFiles({journalFolder + "/journal.jsonl"});
    const auto line = std::find_if(read.entries.begin(), read.entries.end(),
                                   [](const JournalEntry& e) { return e.caption.rfind("Program Download ", 0) == 0; });
    // Stops the test here if no such line exists, since the iterator is dereferenced next.
    ASSERT_NE(line, read.entries.end());
    EXPECT_EQ(line->caption, "Program Download " + qpx);
    EXPECT_EQ(line->oldValue, std::optional<std::string>("OLD checksum 17 revision 2"));
    EXPECT_EQ(line->newValue, "AB1 checksum 60 revision 5");
    EXPECT_EQ(line->result, "written");
}

} // namespace
} // namespace kolven::test
