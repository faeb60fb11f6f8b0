#include "JournalTestSupport.h"

#include "shell/core/AppState.h"
#include "shell/core/ChangeJournal.h"
#include "shell/core/DataSetCompare.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/JournalFile.h"
#include "shell/core/JournalLog.h"
#include "shell/core/JournalRecorder.h"
#include "shell/core/ProcessDataSet.h"
#include "shell/core/StatusPoll.h"

#include <filesystem>

namespace kolven::test {

std::vector<JournalEntry> entriesIn(const std::string& path, int* damaged)
{
    auto read = readJournalFiles({path});
    if (damaged)
        *damaged = read.damaged;
    return read.entries;
}

TEST(JournalLine, RoundTripAndDamagedLines)
{
    JournalEntry e;
    e.time = "2027-01-03T21:04:05.250+01:00";
    e.kind = "write";
    e.user = "anna";
    e.address = "W1092";
    e.caption = "a \"quoted\"\tcaption\\";
    e.oldValue = "140";
    e.newValue = "150";
    e.result = "written";
    const std::string line = journalLine(e);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(parseJournalLine(line), e);
    e.oldValue.reset();
    EXPECT_EQ(parseJournalLine(journalLine(e))->oldValue, std::nullopt);

    for (const char* damaged : {"", "{", "{\"time\":\"x\"}", "{\"time\":\"x\",\"kind\":\"write\"", "not json",
                                "{\"time\":\"x\",\"kind\":\"write\"} trailing", "{\"time\":\"x\",\"kind\":5}",
                                "{\"time\":\"x\",\"kind\":\"wr\\qite\"}", "{\"time\":\"x\",\"kind\":\"\\u12\"}"})
        EXPECT_EQ(parseJournalLine(damaged), std::nullopt) << damaged;
}

TEST(JournalTime, OffsetsDatesAndBadTexts)
{
    EXPECT_EQ(journalSeconds("1970-01-01T00:00:00Z"), 0);
    EXPECT_EQ(journalSeconds("1970-01-01T01:00:00.999+01:00"), 0);
    EXPECT_EQ(journalSeconds("2027-01-03T21:04:05-05:30"), journalSeconds("2027-01-04T02:34:05Z"));
    EXPECT_TRUE(journalSeconds("2027-01-03"));
    EXPECT_TRUE(journalSeconds("2027-01-03T14:30"));
    for (const char* bad : {"", "yesterday", "2027-13-01", "2027-01-03T25:00", "2027-01-03T14:30+1", "2027-1-3"})
        EXPECT_EQ(journalSeconds(bad), std::nullopt) << bad;
    // The journal's own times read back to the second they were written.
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    EXPECT_EQ(journalSeconds(journalTime(now)), seconds);
    // Each carries its offset from UTC, on every system.
    const std::string text = journalTime(now);
    ASSERT_EQ(text.size(), 29u) << text;
    EXPECT_TRUE((text[23] == '+' || text[23] == '-') && text[26] == ':') << text;
}

// A date that is not on the calendar is refused, not taken as a day of the next month
// (kolvenctl log --since 2027-02-30 would show from 2 March on).
TEST(JournalTime, ADayNotOnTheCalendarIsRefused)
{
    for (const char* bad : {"2027-02-29", "2027-02-30T10:00", "2027-04-31T00:00:00Z", "2100-02-29"})
        EXPECT_EQ(journalSeconds(bad), std::nullopt) << bad;
    EXPECT_EQ(journalSeconds("2028-02-29T00:00:00Z"), journalSeconds("2028-03-01T00:00:00Z").value() - 86400);
    EXPECT_TRUE(journalSeconds("2000-02-29"));
    EXPECT_TRUE(journalSeconds("2027-12-31T23:59:59.999+14:00"));
}

namespace {

TEST_F(JournalTest, WritesWithOldValueResultAndHiddenPasscode)
{
    memory.setWord(1092, 140);
    link.RSRead("w1092");
    link.RSWrite("W1092", "150");
    link.RSWrite("W1092", "160");
    link.RSWriteSecret("W1298", "4321");
    prompter.answerNext(Answer::Ok); // "Entry out of Range (0-255)."
    link.RSWrite("B7", "256");
    protocol.faults().refusedAddress = 1094;
    protocol.faults().refusals = 2;
    link.RSWrite("W1094", "9");

    const auto lines = entriesIn(journal.path());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].caption, "Canfeed Enable Low Speed");
    EXPECT_EQ(lines[0].oldValue, "140");
    EXPECT_EQ(lines[0].newValue, "150");
    EXPECT_EQ(lines[0].result, "written");
    EXPECT_EQ(lines[0].program, "KOLVEN");
    EXPECT_FALSE(lines[0].user.empty());
    EXPECT_FALSE(lines[0].port.empty());
    EXPECT_EQ(lines[1].oldValue, "150");
    EXPECT_EQ(lines[2].caption, "Passcode");
    EXPECT_EQ(lines[2].newValue, "changed");
    EXPECT_EQ(readFile(journal.path()).find("4321"), std::string::npos);
    EXPECT_EQ(lines[3].result, "refused");
    EXPECT_EQ(lines[3].oldValue, std::nullopt);
    EXPECT_EQ(lines[4].result, "refused");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(journalReadableByUserOnly(journal.path()));
}

TEST(JournalFile, RotatesBySize)
{
    TempFolder folder;
    ChangeJournal journal{folder.path(), "kolvenctl", nullptr};
    journal.setMaxBytes(2000);
    JournalEntry e;
    e.kind = "write";
    for (int i = 0; i < 40; ++i) {
        e.newValue = std::to_string(i);
        ASSERT_TRUE(journal.append(e));
    }
    ASSERT_TRUE(std::filesystem::exists(journal.olderPath()));
    EXPECT_LE(std::filesystem::file_size(journal.path()), 2000u + 400u);
    const auto read = readJournalFiles({journal.olderPath(), journal.path()});
    EXPECT_EQ(read.damaged, 0);
    EXPECT_EQ(read.entries.back().newValue, "39");
}

TEST_F(JournalTest, JournalFolderSetting)
{
    EXPECT_NE(journalFolder(), folder.file("shared"));
    folder.write("Support/Journal.cfg", folder.file("shared") + "  \r\n");
    EXPECT_EQ(journalFolder(), folder.file("shared"));
}

class VerifyTest : public JournalTest {
protected:
    ProcessDataSet::Result run(int kind, bool verify)
    {
        transfer.setVerify(verify);
        transfer.start(kind, gMaxDataIndex);
        for (int turns = 0; transfer.step(); ++turns)
            if (turns > 1000)
                ADD_FAILURE() << "the transfer does not end";
        return transfer.result();
    }
    ProcessDataSet transfer{link, prompter, gDataSet};
};

// A board whose program keeps its own value at W1092: the write is echoed as
// sent, and only the read-back shows it did not stay.
TEST_F(VerifyTest, ReadBackNamesTheElementThatDiffers)
{
    setActiveJournal(&recorder);
    gDataSet.Values[122] = 150;
    memory.setHostWriteObserver([this](std::uint16_t address, std::uint8_t) {
        if (address == 1092)
            memory.setByte(1092, 7);
    });
    EXPECT_EQ(run(kDownloadSetup, false), ProcessDataSet::Result::Completed);
    EXPECT_TRUE(transfer.differences().empty());

    const std::size_t before = rig.mark();
    EXPECT_EQ(run(kDownloadSetup, true), ProcessDataSet::Result::Completed);
    ASSERT_EQ(transfer.differences().size(), 1u);
    EXPECT_EQ(transfer.differences()[0].element, 122);
    EXPECT_EQ(transfer.differences()[0].sent, 150);
    EXPECT_EQ(transfer.differences()[0].read, "7");
    // One read of each element written (7 words and 10 bytes: 24 bytes), after the last write.
    EXPECT_EQ(rig.readsSince(before).size(), 24u);
    setActiveJournal(nullptr);

    const auto lines = entriesIn(journal.path());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().caption, "Download (restore) Data: Set-up Data");
    EXPECT_EQ(lines.back().newValue, "17 of 17 elements, 1 differ");
    EXPECT_EQ(lines.back().result, "refused");
}

// A running machine counts on while its counts are downloaded: a count read back
// higher than it was sent is the machine's, not a difference; a lower one is.
TEST_F(VerifyTest, CountsTheMachineKeptCountingAreNoDifference)
{
    gDataSet.Values[1] = 10;    // W1020, spindle 1's trips
    gDataSet.Values[37] = 1362; // D1100, the shift's good cans
    gDataSet.Values[121] = 500; // D1304, the lifetime count
    gDataSet.Values[135] = 180; // W830, a set-up parameter
    memory.setHostWriteObserver([this](std::uint16_t address, std::uint8_t) {
        if (address == 834) { // the last element written
            memory.setDword(1100, 1399);
            memory.setDword(1304, 501);
            memory.setWord(1020, 3);
            memory.setWord(830, 181);
        }
    });
    EXPECT_EQ(run(kDownloadAll, true), ProcessDataSet::Result::Completed);
    std::vector<int> differing;
    for (const auto& d : transfer.differences())
        differing.push_back(d.element);
    EXPECT_EQ(differing, (std::vector<int>{1, 135}));
}

// A shift that ends between the writes and the read-back moves the current shift's
// counts into the last shift's block and starts the current ones again: both blocks
// read back changed, though the board took every value.
TEST_F(VerifyTest, AShiftEndDuringTheReadBackIsNoDifference)
{
    gDataSet.Values[37] = 10538; // D1100, the shift's good cans
    gDataSet.Values[38] = 500;   // D1104
    gDataSet.Values[43] = 40;    // W1124, a count of the current shift
    gDataSet.Values[79] = 9000;  // D1200, the last shift's good cans
    gDataSet.Values[85] = 7;     // W1224
    gDataSet.Values[135] = 180;  // W830, a set-up parameter
    memory.setHostWriteObserver([this](std::uint16_t address, std::uint8_t) {
        if (address == 834) { // the last element written: the shift ends, the machine counts on
            for (std::uint16_t i = 0; i < 96; ++i) {
                memory.setByte(static_cast<std::uint16_t>(1200 + i), memory.byte(static_cast<std::uint16_t>(1100 + i)));
                memory.setByte(static_cast<std::uint16_t>(1100 + i), 0);
            }
            memory.setDword(1100, 37);
            memory.setWord(830, 181);
        }
    });
    EXPECT_EQ(run(kDownloadAll, true), ProcessDataSet::Result::Completed);
    std::vector<int> differing;
    for (const auto& d : transfer.differences())
        differing.push_back(d.element);
    EXPECT_EQ(differing, (std::vector<int>{135}));
}

// Without a shift end, a current count read back lower than sent still differs, as
// does a last-shift count that does not hold the current one's.
TEST_F(VerifyTest, ACountLowerWithoutAShiftEndDiffers)
{
    gDataSet.Values[38] = 500; // D1104
    gDataSet.Values[80] = 100; // D1204, its last-shift place
    gDataSet.Values[85] = 7;   // W1224
    memory.setHostWriteObserver([this](std::uint16_t address, std::uint8_t) {
        if (address == 834) {
            memory.setDword(1104, 400);
            memory.setWord(1224, 3);
        }
    });
    EXPECT_EQ(run(kDownloadAll, true), ProcessDataSet::Result::Completed);
    std::vector<int> differing;
    for (const auto& d : transfer.differences())
        differing.push_back(d.element);
    EXPECT_EQ(differing, (std::vector<int>{38, 85}));
}

TEST_F(JournalTest, StatusPollRecordsAlarmsAndTheLink)
{
    setActiveJournal(&recorder);
    StatusPoll poll;
    memory.setWord(98, 0b101);
    poll.tick(link, prompter);
    poll.tick(link, prompter);
    memory.setWord(98, 0b100);
    poll.tick(link, prompter);
    link.CloseRSComm();
    poll.tick(link, prompter);
    setActiveJournal(nullptr);

    std::vector<std::string> seen;
    for (const auto& e : entriesIn(journal.path()))
        seen.push_back(e.kind + " " + e.caption + " " + e.oldValue.value_or("-") + ">" + e.newValue + " " + e.result);
    EXPECT_EQ(seen, (std::vector<std::string>{"link Link ->on line changed", "alarm Alarm W98.0 0>1 raised",
                                              "alarm Alarm W98.2 0>1 raised", "alarm Alarm W98.0 1>0 cleared",
                                              "link Link on line>off line changed"}));
}

TEST(DataSetCompare, EqualDifferingAndMarkedRows)
{
    DataSetRecord a = factoryDataSet("KOLVEN_R2.1.3");
    DataSetRecord b = a;
    auto rows = compareDataSets(a, b);
    ASSERT_EQ(rows.size(), 138u);
    EXPECT_EQ(differingRows(rows), 0);

    b.Values[122] = a.Values[122] + 5;
    b.Addresses[3] = "W2000";
    b.Values.resize(130);
    rows = compareDataSets(a, b);
    EXPECT_EQ(differingRows(rows), 2 + 8);
    EXPECT_TRUE(rows[122].differs);
    EXPECT_EQ(rows[122].caption, "Canfeed Enable Low Speed");
    EXPECT_EQ(rows[3].address, a.Addresses[3] + "/W2000");
    EXPECT_EQ(rows[131].second, std::nullopt);

    const std::string text = compareText(rows, "file", "board");
    EXPECT_NE(text.find("* "), std::string::npos);
    EXPECT_NE(text.find("10 elements differ"), std::string::npos);
    const std::string csv = compareCsv(rows, "file", "board");
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "element,address,caption,file,board,differs");
    EXPECT_EQ(linesOf(csv).size(), 139u);
    const std::string jsonl = compareJsonLines(rows, "file", "board");
    EXPECT_NE(jsonl.find("\"caption\":\"Canfeed Enable Low Speed\",\"file\":"), std::string::npos);
}

} // namespace
} // namespace kolven::test
