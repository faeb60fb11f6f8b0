#include "link/ProgramDownload.h"
#include "tests/support/HostTraffic.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ProgramFiles.h"
#include "tests/support/TraceLog.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kolven::test {
namespace {

using namespace std::chrono_literals;
using Outcome = ProgramDownload::Outcome;

// 61424 = 0xEFF0: the ident block's reads and writes.
std::string identReads(const std::vector<std::string>& replies)
{
    // One handshake with read command 01 covers the whole run of addresses.
    std::string out = ">FF <55 >01 <55";
    // The low address byte is F plus one digit, so at most ten replies fit. Index 3 gives " >EF
    // <EF >F3 <" and the reply.
    for (std::size_t i = 0; i < replies.size(); ++i)
        out += " >EF <EF >F" + std::string(1, "0123456789"[i]) + " <" + replies[i];
    return out;
}

// The writes of the ident block's bytes (values by byte, 61424 first) in `order`.
std::string identWrites(const std::vector<std::string>& values, const std::vector<int>& order)
{
    std::string out;
    for (int i : order) {
        const std::string lo = std::string("F") + "0123456789"[i];
        const std::string& value = values[static_cast<std::size_t>(i)];
        out += " >EF <EF >" + lo + " <" + lo + " >" + value + " <" + value;
    }
    return out;
}

// The ident is cleared first, before the image, and written last, its first character at the very end.
const std::vector<int> kClearOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<int> kWriteOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

const std::string kTwoRecords = ":03400000AABBCC00\r\n:024010000304A3\r\n:00000001FF\r\n";
const std::string kPreparation = ">FF <55 >02 <55" + identWrites(std::vector<std::string>(10, "00"), kClearOrder) +
                                 " >1F <1F >F5 <F5 >56 <56 >1F <1F >F0 <F0 >00 <00 >FF <55";
const std::string kEnterProgramMode = ">FF <55 >03 <55";
const std::string kAb1Ident =
    ">FF <55 >02 <55" + identWrites({"41", "42", "31", "00", "00", "00", "00", "00", "3C", "05"}, kWriteOrder);

class Download : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old ident in board memory: OLD from 61424, checksum 7 at 61432 and revision 2 at
        // 61433. oldIdent below spells the same bytes, so the two must be changed together.
        for (int i = 0; i < 3; ++i)
            rig.memory.setByte(static_cast<std::uint16_t>(61424 + i), static_cast<std::uint8_t>("OLD"[i]));
        rig.memory.setByte(61432, 7);
        rig.memory.setByte(61433, 2);
        ASSERT_TRUE(rig.goOnline());
    }
    void choose(const ProgramFileSet& wanted)
    {
        rig.link.DownloadFile(writeProgram(rig.folder, "JOB7", wanted));
        // An assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(rig.link.ValidProgram());
    }
    Outcome run()
    {
        ProgramDownload download(rig.link);
        download.runToEnd(rig.clock);
        // Whatever the outcome, the link must have been released by the end of the run.
        EXPECT_FALSE(rig.link.InProgramMode());
        EXPECT_FALSE(rig.link.Busy());
        return download.outcome();
    }
    static ProgramFileSet withImage(const std::string& hex)
    {
        // Only the image is set; the other members keep their defaults, which give the ident AB1
        // seen in the expected texts.
        ProgramFileSet wanted;
        wanted.hex = hex;
        return wanted;
    }

    LinkRig rig;
    const std::string oldIdent = identReads({"4F", "4C", "44", "00", "00", "00", "00", "00", "07", "02"});
};

TEST_F(Download, FullDownloadIsTheGoldenSequenceWithItsWaits)
{
    choose(withImage(kTwoRecords));
    TraceLog trace;
    trace.attach(rig.link, rig.clock);
    rig.prompter.answer("Program Download - [AB1]", Answer::Yes);
    const TimePoint t0 = rig.clock.now();

    EXPECT_EQ(run(), Outcome::Completed);

    // A record goes out as count, address and data, and the board answers with the low byte of
    // their sum: 03+40+00+AA+BB+CC = 0x274, so 74, and 02+40+10+03+04 = 59. The record type and
    // the file's own checksum are not sent.
    EXPECT_EQ(rig.log(), oldIdent + " " + kPreparation + " " + kEnterProgramMode +
                             " >03 >40 >00 >AA >BB >CC <74 >02 >40 >10 >03 >04 <59 >FF <55 " + kAb1Ident);
    // The board's fault code cleared, then 0.1 s before the attention byte; 2.0 s after program mode is left.
    std::vector<std::pair<std::size_t, TimePoint>> changes;
    // Fake time moves only in waits, so an entry whose time differs from the one before it marks
    // the first byte after a wait.
    for (std::size_t i = 1; i < trace.entries.size(); ++i)
        if (trace.entries[i].at != trace.entries[i - 1].at)
            changes.emplace_back(i, trace.entries[i].at);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(trace.entries[changes[0].first - 1].token, "<00");
    EXPECT_EQ(trace.entries[changes[0].first].token, ">FF");
    EXPECT_EQ(changes[0].second - t0, 100ms);
    // The second wait ends at the attention byte of the ident write: its reply is one entry later
    // and the write command 02 two later.
    EXPECT_EQ(trace.entries[changes[1].first + 2].token, ">02");
    // Both times count from t0, so this is 100 ms plus the 2000 ms wait.
    EXPECT_EQ(changes[1].second - t0, 2100ms);

    EXPECT_EQ(rig.prompter.titles(), (std::vector<std::string>{"Program Download - [AB1]", "Program Download"}));
    EXPECT_EQ(rig.prompter.prompts[1].text, "Program Download Complete!");
    EXPECT_EQ(rig.prompter.prompts[1].at - t0, 2100ms);
    // The second data byte of each record, which shows that the address advances within a record.
    EXPECT_EQ(rig.memory.byte(0x4001), 0xBB);
    EXPECT_EQ(rig.memory.byte(0x4011), 0x04);
    EXPECT_EQ(rig.memory.byte(8181), 86);
    EXPECT_TRUE(rig.link.OnlineMode);
    EXPECT_FALSE(rig.link.ValidProgram()); // chosen again for the next download
    EXPECT_FALSE(rig.protocol.inDownloadMode());
}

TEST_F(Download, ConfirmationShowsDiskAndBoardSideBySide)
{
    choose(withImage(kTwoRecords));
    run();
    ASSERT_FALSE(rig.prompter.prompts.empty());
    const auto& box = rig.prompter.prompts[0];
    EXPECT_EQ(box.title, "Program Download - [AB1]");
    EXPECT_EQ(box.buttons, Buttons::YesNoCancel);
    EXPECT_TRUE(box.defaultNo); // Yes stops the machine and overwrites its program
    EXPECT_EQ(box.icon, Icon::Question);
    EXPECT_EQ(box.text, "Program to be loaded into module (on disk):\r\n"
                        "  Program Ident: \t\tAB1\r\n"
                        "  Program Revision: \t\t5\r\n"
                        "  Program Checksum: \t60\r\n"
                        "  Target Board: \t\tK6290(PLC)\r\n\r\n"
                        "Program currently loaded in module:\r\n"
                        "  Program Ident: \t\tOLD\r\n"
                        "  Program Revision: \t\t2\r\n"
                        "  Program Checksum: \t7\r\n\r\n"
                        "Entire program file will be dumped to the PLC.\r\n"
                        "All outputs are off while program dump occurrs.\r\n\r\n"
                        "Do You Wish to Continue?\r\n");
}

// A board whose first ident byte holds no character (a download that ended before
// its ident was written leaves it so) is said to hold an incomplete program, not
// the rest of an old ident such as "LOWOFF".
TEST_F(Download, ConfirmationSaysWhenTheBoardsProgramIsIncomplete)
{
    const std::string cleared = std::string(1, '\0') + "LOWOFF";
    for (std::size_t i = 0; i < cleared.size(); ++i)
        rig.memory.setByte(static_cast<std::uint16_t>(61424 + i), static_cast<std::uint8_t>(cleared[i]));
    choose(withImage(kTwoRecords));
    EXPECT_EQ(run(), Outcome::Declined);
    ASSERT_FALSE(rig.prompter.prompts.empty());
    EXPECT_NE(rig.prompter.prompts[0].text.find("Program currently loaded in module:\r\n"
                                                "  Program Ident: \t\t(incomplete - download again)\r\n"),
              std::string::npos)
        << rig.prompter.prompts[0].text;
}

// Halted on request after a record: the board leaves program mode at once, the
// records after it are not sent and the ident stays cleared.
TEST_F(Download, HaltAfterARecordLeavesTheIdentCleared)
{
    choose(withImage(hexImage(0x4000, 4)));
    rig.prompter.answerNext(Answer::Yes);
    ProgramDownload download(rig.link);
    while (download.recordsDone() < 1 && download.step())
        rig.clock.sleepUntil(download.nextTurn());
    download.haltAfterRecord();
    download.runToEnd(rig.clock);
    EXPECT_EQ(download.outcome(), Outcome::Halted);
    EXPECT_EQ(rig.protocol.downloadRecords(), 2);
    EXPECT_FALSE(rig.protocol.inDownloadMode());
    EXPECT_EQ(rig.prompter.prompts.back().text, "Program Download Not Complete!");
    EXPECT_EQ(rig.prompter.prompts.back().icon, Icon::Critical);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rig.memory.byte(static_cast<std::uint16_t>(61424 + i)), 0) << i;
    EXPECT_EQ(rig.log().substr(rig.log().size() - 7), ">FF <55") << "program mode left last";
    EXPECT_FALSE(rig.link.OnlineMode);
    EXPECT_FALSE(rig.link.ValidProgram());
}

TEST_F(Download, NoOrCancelSendsNothingAfterTheIdentReads)
{
    choose(withImage(kTwoRecords));
    std::vector<int> identAddresses;
    // The ten ident bytes from 61424 to 61433, in the order they are read.
    for (int i = 0; i < 10; ++i)
        identAddresses.push_back(61424 + i);
    for (Answer answer : {Answer::No, Answer::Cancel}) {
        // The mark limits the checks to this pass, as the log runs on over both answers.
        const auto mark = rig.mark();
        rig.link.DownloadFile(rig.folder.file("JOB7.qpx"));
        rig.prompter.answerNext(answer);
        EXPECT_EQ(run(), Outcome::Declined);
        EXPECT_EQ(rig.readsSince(mark), identAddresses);
        EXPECT_TRUE(rig.writesSince(mark).empty());
        EXPECT_EQ(rig.port.log().back().value, 0x02); // the revision's data byte was the last
        EXPECT_TRUE(rig.link.OnlineMode);
        EXPECT_TRUE(rig.link.ValidProgram());
    }
    // Only the start is compared, since the second pass adds its own reads to the log.
    EXPECT_EQ(rig.log().substr(0, oldIdent.size()), oldIdent);
}

TEST_F(Download, OfflineSendsNothing)
{
    choose(withImage(kTwoRecords));
    rig.link.OnlineMode = false;
    rig.link.DumpProgram(); // the link's own member runs the same steps to their end
    EXPECT_FALSE(rig.link.InProgramMode());
    EXPECT_EQ(rig.log(), "");
    ASSERT_EQ(rig.prompter.prompts.size(), 1u);
    EXPECT_EQ(rig.prompter.prompts[0].text, "Program is Currently OFFLINE.\r\n\r\nSwitch to ONLINE MODE to Continue.");
    EXPECT_EQ(rig.prompter.prompts[0].icon, Icon::Information);
    EXPECT_FALSE(rig.link.OnlineMode);
}

TEST_F(Download, ImageOfOnlyTheEndRecordLeavesProgramModeAndWritesTheIdent)
{
    choose(withImage(":00000001FF\r\n"));
    rig.prompter.answerNext(Answer::Yes);
    EXPECT_EQ(run(), Outcome::Completed);
    // The end record itself is not sent: the attention byte that leaves program mode follows
    // directly on the entry into it.
    EXPECT_EQ(rig.log(), oldIdent + " " + kPreparation + " " + kEnterProgramMode + " >FF <55 " + kAb1Ident);
}

TEST_F(Download, WrongChecksumOnRecordTwoStopsThere)
{
    choose(withImage(hexImage(0x4000, 4)));
    rig.protocol.faults().wrongChecksumRecord = 2;
    rig.prompter.answerNext(Answer::Yes);
    const auto mark = rig.mark();
    EXPECT_EQ(run(), Outcome::Failed);
    EXPECT_EQ(rig.prompter.titles().back(), "Program Download");
    EXPECT_EQ(rig.prompter.prompts.back().text, "Checksum Error, Program Download Halted!");
    EXPECT_EQ(rig.prompter.prompts.back().icon, Icon::Exclamation);
    EXPECT_EQ(rig.protocol.downloadRecords(), 2);
    EXPECT_TRUE(rig.protocol.inDownloadMode()); // the board is left half-programmed
    std::vector<int> cleared;
    for (int i = 0; i < 10; ++i)
        cleared.push_back(61424 + i);
    cleared.insert(cleared.end(), {8181, 8176});
    EXPECT_EQ(rig.writesSince(mark), cleared);
    // Under the half-new image the board holds no ident that claims a whole program.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rig.memory.byte(static_cast<std::uint16_t>(61424 + i)), 0) << i;
    EXPECT_FALSE(rig.link.OnlineMode);
    EXPECT_FALSE(rig.link.ValidProgram());
}

TEST_F(Download, SilentBoardDuringARecordIsAChecksumErrorAfterOneSecond)
{
    choose(withImage(hexImage(0x4000, 2)));
    rig.prompter.answerNext(Answer::Yes);
    ProgramDownload download(rig.link);
    // Steps just until the board is in download mode, so that the silence falls on a record and
    // not on the handshake before it.
    while (!rig.protocol.inDownloadMode() && download.step())
        rig.clock.sleepUntil(download.nextTurn());
    rig.protocol.faults().silent = true;
    const TimePoint t0 = rig.clock.now();
    download.runToEnd(rig.clock);
    EXPECT_EQ(download.outcome(), Outcome::Failed);
    EXPECT_EQ(rig.prompter.prompts.back().text, "Checksum Error, Program Download Halted!");
    EXPECT_EQ(rig.prompter.prompts.back().at - t0, 1000ms);
    // The general time-out dialog must stay away, as the failure is reported as a checksum error
    // instead.
    EXPECT_EQ(rig.prompter.count("WARNING - Communication Error!"), 0);
    // The record's bytes, and no resynchronisation after them.
    EXPECT_EQ(rig.port.log().back().value, imageRecordBytes(0).back());
}

TEST_F(Download, IdentByteRefusedInBothAttemptsIsNotComplete)
{
    choose(withImage(hexImage(0x4000, 2)));
    rig.protocol.faults().refusedAddress = 61425;
    rig.protocol.faults().refusals = 2;
    rig.prompter.answerNext(Answer::Yes);
    EXPECT_EQ(run(), Outcome::Failed);
    const auto& prompts = rig.prompter.prompts;
    ASSERT_GE(prompts.size(), 2u);
    EXPECT_EQ(prompts[prompts.size() - 2].text, "Could Not Send Program Ident and Revision to PLC!");
    EXPECT_EQ(prompts.back().text, "Program Download Not Complete!");
    // The refusal came at the clearing: the old ident is cleared up to the byte refused,
    // its first byte among them, and the image never went.
    EXPECT_EQ(rig.memory.byte(61424), 0);
    EXPECT_EQ(rig.memory.byte(61425), 'L'); // the old ident's second letter
    EXPECT_EQ(rig.memory.byte(61426), 'D'); // nothing written after the refusal
    EXPECT_FALSE(rig.protocol.inDownloadMode());
    EXPECT_EQ(rig.protocol.downloadRecords(), 0);
    EXPECT_FALSE(rig.link.OnlineMode);
}

// A line the download must not send refuses the whole image before the first
// question and before anything crosses the line; the box names the file and the line.
struct RefusedLine {
    const char* name;
    std::string line;
    std::string why;
};

class DownloadRefusesLine : public Download, public ::testing::WithParamInterface<RefusedLine> {};

TEST_P(DownloadRefusesLine, BeforeTheQuestionAndWithNothingSent)
{
    const RefusedLine& bad = GetParam();
    rig.memory.setWord(1298, 4321);
    choose(withImage(hexImage(0x4000, 3) + bad.line + "\r\n" + kHexEndRecord + "\r\n"));
    rig.prompter.answerNext(Answer::Yes);
    EXPECT_EQ(run(), Outcome::ImageRefused);
    ASSERT_EQ(rig.prompter.prompts.size(), 1u);
    EXPECT_EQ(rig.prompter.prompts[0].title, "Program Dump");
    EXPECT_EQ(rig.prompter.prompts[0].text,
              "Currently Selected Program is Invalid.\r\n\r\n" + rig.folder.file("JOB7.hex") + ", line 5, " + bad.why +
                  "\r\n\r\nNothing was sent to the board.\r\n\r\nProgram Download Halted!");
    EXPECT_EQ(rig.prompter.prompts[0].icon, Icon::Exclamation);
    EXPECT_FALSE(rig.link.ValidProgram());
    EXPECT_TRUE(rig.link.OnlineMode);
    EXPECT_EQ(rig.log(), "");
    EXPECT_EQ(rig.memory.byte(0x4000), 0);
    EXPECT_EQ(rig.memory.word(1298), 4321);
}

const std::string kOutside = "loads the record at %s, outside the program area of the K6290(PLC) (4000H to BFFFH).";

std::string outside(const char* address)
{
    std::string text = kOutside;
    return text.replace(text.find("%s"), 2, address);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DownloadRefusesLine,
    ::testing::Values(
        RefusedLine{"data_short", ":0240000001", "is not a program record:\r\n    :0240000001"},
        RefusedLine{"data_not_hex", ":02400000XX01", "is not a program record:\r\n    :02400000XX01"},
        RefusedLine{"no_colon", "02400000AABB", "is not a program record:\r\n    02400000AABB"},
        RefusedLine{"count_not_hex", ":0G400000", "is not a program record:\r\n    :0G400000"},
        RefusedLine{"below_the_area", ":023FF00011229C", outside("3FF0H")},
        RefusedLine{"above_the_area", ":02C0000011220B", outside("C000H")},
        RefusedLine{"across_the_end", ":04BFFE00AABBCCDD31", outside("BFFEH")},
        RefusedLine{"passcode_word", ":020512003412A1", outside("0512H")},
        RefusedLine{"extended_address", ":020000040000FA",
                    "is a record of type 04; only data records (00) and the end record (01) can be downloaded."},
        RefusedLine{"segment_address", ":020000021000EC",
                    "is a record of type 02; only data records (00) and the end record (01) can be downloaded."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Download, MissingOrEmptyImageStopsBeforeTheQuestion)
{
    choose({});
    rig.prompter.answerNext(Answer::Yes);
    EXPECT_EQ(run(), Outcome::ImageRefused);
    ASSERT_EQ(rig.prompter.prompts.size(), 1u);
    EXPECT_EQ(rig.prompter.prompts.back().text,
              rig.folder.file("JOB7.hex") + " File Does Not Exist.\r\n\r\nProgram Downloaded Halted");
    EXPECT_EQ(rig.prompter.prompts.back().icon, Icon::Exclamation);

    choose(withImage(""));
    rig.prompter.answerNext(Answer::Yes);
    EXPECT_EQ(run(), Outcome::ImageRefused);
    ASSERT_EQ(rig.prompter.prompts.size(), 2u);
    EXPECT_EQ(rig.prompter.prompts.back().text,
              rig.folder.file("JOB7.hex") + " File is Not Valid\r\n\r\nProgram Downloaded Halted");
    EXPECT_EQ(rig.prompter.prompts.back().icon, Icon::Exclamation);
    EXPECT_TRUE(rig.link.OnlineMode);
    EXPECT_EQ(rig.log(), ""); // not even the ident is read
}

TEST_F(Download, ConfigurationDigitsTwoSevenOneWriteFiveSevenFive)
{
    const std::string lcf = "F" + std::string(34, '0') + "2" + "00" + "7" + "1" + "000%\r\n";
    // Board type "8" has its program area at 2000H..3FFFH.
    ProgramFileSet wanted{"8\r\n", std::string("AB13<05\r\n"), hexImage(0x2000, 2), lcf};
    choose(wanted);
    rig.prompter.answerNext(Answer::Yes);
    const auto mark = rig.mark();
    EXPECT_EQ(run(), Outcome::Completed);
    const auto writes = rig.writesSince(mark);
    ASSERT_GE(writes.size(), 15u);
    EXPECT_EQ(std::vector<int>(writes.begin() + 10, writes.begin() + 15),
              (std::vector<int>{8181, 8176, 8188, 8189, 8190}));
    EXPECT_EQ(rig.memory.byte(8188), 5);
    EXPECT_EQ(rig.memory.byte(8189), 7);
    EXPECT_EQ(rig.memory.byte(8190), 5);
}

TEST_F(Download, LinkIsHeldForTheWholeTransferAndProgressIsPublished)
{
    choose(withImage(hexImage(0x4F00, 3)));
    rig.prompter.answerNext(Answer::Yes);
    ProgramDownload download(rig.link);
    std::vector<std::string> addresses;
    bool sawIdent = false;
    while (download.step()) {
        EXPECT_TRUE(rig.link.Busy());
        EXPECT_TRUE(rig.link.InProgramMode());
        const auto before = rig.mark();
        EXPECT_EQ(rig.link.RSRead("W98"), "0"); // kept away: nothing on the line
        EXPECT_EQ(rig.mark(), before);
        if (addresses.empty() || addresses.back() != rig.link.CurrentProgramAdd())
            addresses.push_back(rig.link.CurrentProgramAdd());
        sawIdent = sawIdent || rig.link.WritingIdent();
        rig.clock.sleepUntil(download.nextTurn());
    }
    EXPECT_EQ(addresses, (std::vector<std::string>{" ", "4F00H", "4F10H", "4F20H"}));
    EXPECT_TRUE(sawIdent);
    EXPECT_EQ(download.recordsDone(), 4);
    EXPECT_EQ(download.recordsTotal(), 4);
    EXPECT_FALSE(rig.link.Busy());
}

TEST_F(Download, InvalidProgramIsRefusedWithItsMessage)
{
    // No program was chosen in this test. The empty log shows that validity is checked before the
    // ident is read.
    ProgramDownload download(rig.link);
    download.runToEnd(rig.clock);
    EXPECT_EQ(download.outcome(), Outcome::ProgramInvalid);
    ASSERT_EQ(rig.prompter.prompts.size(), 1u);
    EXPECT_EQ(rig.prompter.prompts[0].text, "Currently Selected Program is Invalid.\r\n\r\nProgram Download Halted!");
    EXPECT_EQ(rig.log(), "");
}

} // namespace
} // namespace kolven::test
