#include "CliTestSupport.h"
#include "PausedBoard.h"
#include "SmallDisk.h"

#include "shell/core/JournalEntry.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolven::test {
namespace {

// kolvenctl's change journal where it cannot be written, against kolven-board over
// a pty. Each row says what the run must end with: a download of every element
// goes ahead (exit status 0, the board's whole memory as a second board holds it
// after the same download with a sound journal), the user is told once, the
// journal file holds exactly what it held before, and the run keeps to its time.
// Once the journal can be written again, a write's line is read back whole by
// `kolvenctl log` after the lines that were there, and no line is damaged.

enum class Place {
    FullDiskAtALineEnd, // the disk full, the journal ending at the end of its last block
    FullDiskMidLine,    // the disk full, the journal's last block with room for part of a line
    ReadOnlyDisk,       // the journal's disk mounted read-only (root too is refused)
    ReadOnlyFolder,     // the folder not the user's (kolvenctl runs as nobody)
    ReadOnlyFile,       // journal.jsonl not the user's (kolvenctl runs as nobody)
};

struct JournalRow {
    const char* name;
    Place place;
    int seconds;
};

std::ostream& operator<<(std::ostream& os, const JournalRow& row)
{
    return os << row.name;
}

const std::string kCannotWrite = "The change journal cannot be written";
constexpr std::size_t kBlock = 4096;

// A sound journal line whose text with its line feed is `bytes` long.
std::string seedLine(std::size_t bytes)
{
    JournalEntry e;
    e.time = "2027-01-03T21:04:05.250+01:00";
    e.kind = "write";
    e.user = "earlier";
    e.address = "W1092";
    e.newValue = "1";
    e.result = "written";
    const std::size_t bare = journalLine(e).size() + 1;
    e.caption = std::string(bytes > bare ? bytes - bare : 0, 'c');
    return journalLine(e) + "\n";
}

bool usesNobody(Place place)
{
    return place == Place::ReadOnlyFolder || place == Place::ReadOnlyFile;
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// kolvenctl with its program folder, as root or as nobody.
RunResult kolvenctl(const TempFolder& folder, PausedBoard& board, std::vector<std::string> args, bool asNobody)
{
    std::vector<std::string> all = {"--folder", folder.path(), "--device", board.process.device()};
    all.insert(all.end(), args.begin(), args.end());
    std::string program = KOLVENCTL_PROGRAM;
    if (asNobody) {
        const passwd* nobody = ::getpwnam("nobody");
        EXPECT_NE(nobody, nullptr);
        if (nobody) {
            EXPECT_EQ(::chown(board.process.device().c_str(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
            EXPECT_EQ(::chown(folder.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
                EXPECT_EQ(::chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        all.insert(all.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program});
        program = "/usr/bin/setpriv";
    }
    return runProgram(program, all, std::chrono::seconds(20));
}

// The set-up file of a download that changes W1092, B1011 and D1100 from the values
// PausedBoard starts with; `board` holds its start values again afterwards.
std::string changingSetupFile(PausedBoard& board, const TempFolder& folder)
{
    for (const auto& [address, value] :
         std::map<std::string, std::string>{{"W1092", "1000"}, {"B1011", "9"}, {"D1100", "654321"}})
        EXPECT_EQ(board.process.control("set " + address + " " + value), "ok");
    const auto r = kolvenctl(folder, board, {"upload", "all", "--out", folder.file("in.sdt")}, false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(board.ready());
    return folder.read("in.sdt");
}

class JournalMatrix : public ::testing::TestWithParam<JournalRow> {};

TEST_P(JournalMatrix, TheWritesGoOnAndTheUserIsToldOnce)
{
    const JournalRow& row = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: a tmpfs of its own, and nobody to run kolvenctl as";
    if (usesNobody(row.place) && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "setpriv (util-linux) is needed to run kolvenctl as nobody";
    // Only the disk rows need a tmpfs; the others keep the journal in a plain folder.
    const bool onDisk = !usesNobody(row.place);
    std::optional<SmallDisk> disk;
    TempFolder plain;
    if (onDisk) {
        disk.emplace(64 * 1024);
        if (!disk->mounted())
            GTEST_SKIP() << disk->why();
    }
    const std::string base = onDisk ? disk->path() : plain.path();

    PausedBoard board;
    PausedBoard reference;
    ASSERT_TRUE(board.ready()) << board.process.errors();
    ASSERT_TRUE(reference.ready()) << reference.process.errors();
    TempFolder folder;
    TempFolder referenceFolder;
    const std::string setup = changingSetupFile(reference, referenceFolder);
    folder.write("in.sdt", setup);
    const std::string journalFolder = base + "/journal";
    folder.write("Support/Journal.cfg", journalFolder + "\n");
    referenceFolder.write("Support/Journal.cfg", referenceFolder.file("journal") + "\n");

    const std::string journal = journalFolder + "/journal.jsonl";
    std::filesystem::create_directories(journalFolder);
    const bool midLine = row.place == Place::FullDiskMidLine;
    const std::string seed = seedLine(300) + seedLine(kBlock - 300 - (midLine ? 100 : 0));
    writeFile(journal, seed);
    ASSERT_EQ(seed.size() % kBlock, midLine ? kBlock - 100 : 0);
    if (row.place == Place::FullDiskAtALineEnd || midLine)
        disk->fill();
    if (row.place == Place::ReadOnlyDisk) {
        ASSERT_EQ(::mount(nullptr, base.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }
    if (row.place == Place::ReadOnlyFolder)
        std::filesystem::remove(journal);
    if (usesNobody(row.place)) {
        // nobody may pass through and read, but not write.
        ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(journalFolder.c_str(), 0755), 0);
    }

    const auto before = board.memory();
    const auto start = std::chrono::steady_clock::now();
    const RunResult r =
        kolvenctl(folder, board, {"--yes", "download", "all", folder.file("in.sdt")}, usesNobody(row.place));
    const auto took = std::chrono::steady_clock::now() - start;
    SCOPED_TRACE(r.err);
    const auto complete =
        kolvenctl(referenceFolder, reference, {"--yes", "download", "all", referenceFolder.file("in.sdt")}, false);
    ASSERT_EQ(complete.status, 0) << complete.err;

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.err, kCannotWrite), 1);
    EXPECT_LE(took, std::chrono::seconds(row.seconds));
    const auto after = board.memory();
    EXPECT_NE(after, before) << "the download reached the board";
    EXPECT_EQ(after, reference.memory());
    EXPECT_EQ(readFile(journal), row.place == Place::ReadOnlyFolder ? std::string() : seed);

    // The journal can be written again: the next line comes whole after those before it.
    if (disk)
        disk->leave();
    if (row.place == Place::ReadOnlyDisk) {
        ASSERT_EQ(::mount(nullptr, base.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    }
    const RunResult write = kolvenctl(folder, board, {"write", "W1092", "777"}, false);
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(write.err.find(kCannotWrite), std::string::npos) << write.err;
    const RunResult log = kolvenctl(folder, board, {"log", "--format", "jsonl"}, false);
    EXPECT_EQ(log.status, 0);
    EXPECT_EQ(log.err, "");
    const auto lines = linesOf(log.out);
    ASSERT_EQ(lines.size(), row.place == Place::ReadOnlyFolder ? 1u : 3u) << log.out;
    EXPECT_NE(lines.back().find(R"("address":"W1092","caption":"Canfeed Enable Low Speed","old":null,"new":"777")"),
              std::string::npos)
        << lines.back();
}

const JournalRow kRows[] = {
    {"FullDiskAtALineEnd", Place::FullDiskAtALineEnd, 6},
    {"FullDiskMidLine", Place::FullDiskMidLine, 6},
    {"ReadOnlyDisk", Place::ReadOnlyDisk, 6},
    {"ReadOnlyFolder", Place::ReadOnlyFolder, 6},
    {"ReadOnlyFile", Place::ReadOnlyFile, 6},
};

INSTANTIATE_TEST_SUITE_P(Rows, JournalMatrix, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Two kolvenctl downloading at once into one journal, each to its own board: every
// line of both arrives whole, none is lost, and each board holds the whole download.
TEST(JournalMatrixTwoWriters, TwoDownloadsAppendAtOnce)
{
    constexpr int kRounds = 3;
    PausedBoard boards[2];
    TempFolder folders[2];
    TempFolder journal;
    PausedBoard reference;
    TempFolder referenceFolder;
    ASSERT_TRUE(reference.ready()) << reference.process.errors();
    const std::string setup = changingSetupFile(reference, referenceFolder);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(boards[i].ready()) << boards[i].process.errors();
        folders[i].write("in.sdt", setup);
        folders[i].write("Support/Journal.cfg", journal.path() + "\n");
    }
    referenceFolder.write("Support/Journal.cfg", referenceFolder.file("journal") + "\n");
    ASSERT_EQ(kolvenctl(referenceFolder, reference, {"--yes", "download", "all", referenceFolder.file("in.sdt")}, false)
                  .status,
              0);

    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> loops;
    int failures[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        loops.emplace_back([&, i] {
            for (int round = 0; round < kRounds; ++round)
                if (kolvenctl(folders[i], boards[i], {"--yes", "download", "all", folders[i].file("in.sdt")}, false)
                        .status != 0)
                    ++failures[i];
        });
    for (auto& loop : loops)
        loop.join();
    EXPECT_LE(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(failures[0] + failures[1], 0);
    for (auto& board : boards)
        EXPECT_EQ(board.memory(), reference.memory());

    const auto lines = linesOf(readFile(journal.file("journal.jsonl")));
    const auto referenceLines = linesOf(readFile(referenceFolder.file("journal/journal.jsonl")));
    ASSERT_FALSE(referenceLines.empty());
    EXPECT_EQ(lines.size(), 2 * kRounds * referenceLines.size());
    std::map<std::string, int> times;
    for (const auto& line : lines) {
        const auto entry = parseJournalLine(line);
        ASSERT_TRUE(entry) << "a damaged line: " << line;
        ++times[entry->caption + "|" + entry->newValue];
    }
    // Each line of the download, as the reference wrote it once, is there 2 * kRounds times.
    for (const auto& line : referenceLines) {
        const auto entry = parseJournalLine(line);
        ASSERT_TRUE(entry);
        EXPECT_EQ(times[entry->caption + "|" + entry->newValue], 2 * kRounds) << line;
    }
}

// Damaged lines between two sound ones: `kolvenctl log` skips and counts each,
// whatever the damage, in every format and with --since.
TEST(JournalMatrixDamage, LogSkipsAndCountsEveryDamagedLine)
{
    const std::string good = seedLine(300);
    const std::string damaged[] = {
        good.substr(0, 120) + "\n",                           // cut short
        good.substr(0, 120) + good,                           // cut short, the next line joined to it
        std::string("\x00\x01\xff\xfe\x80garbage\n", 13),     // bytes
        "[1,2,3]\n",                                          // not an object
        "{\"time\":{\"kind\":\"write\"}}\n",                  // nested
        "{\"time\":\"2027-01-03T00:00:00Z\",\"kind\":\"\\\n", // an escape cut off
        "{\"time\":\"2027-01-03T00:00:00Z\",\"kind\":\"write\",\"new\":1e99999}\n",
        "{\"time\":\"2027-01-03T00:00:00Z\",\"kind\":\"write\",\"caption\":\"\\uZZZZ\"}\n",
        "{\"time\":\"\",\"kind\":\"write\"}\n", // no time
        "{" + std::string(200000, '"') + "\n",  // a long line of quotes
        std::string(300000, '{') + "\n",        // deep
    };
    TempFolder folder;
    const std::string journalFolder = folder.file("journal");
    folder.write("Support/Journal.cfg", journalFolder + "\n");
    for (const auto& damage : damaged) {
        SCOPED_TRACE(damage.substr(0, 60));
        writeFile(journalFolder + "/journal.jsonl", good + damage + good);
        for (const std::vector<std::string>& args : {std::vector<std::string>{"log"},
                                                     {"log", "--format", "csv"},
                                                     {"log", "--format", "jsonl"},
                                                     {"log", "--since", "2027-01-01", "--kind", "write"}}) {
            const auto r = runProgram(KOLVENCTL_PROGRAM, [&] {
                std::vector<std::string> all = {"--folder", folder.path()};
                all.insert(all.end(), args.begin(), args.end());
                return all;
            }());
            EXPECT_EQ(r.status, 0) << args.back() << ": " << r.err;
            const std::size_t shown = linesOf(r.out).size() - (args.size() > 1 && args[2] == "csv" ? 1 : 0);
            EXPECT_EQ(shown, 2u) << args.back() << ": " << r.out.substr(0, 400);
            EXPECT_NE(r.err.find("1 damaged line of the journal skipped"), std::string::npos) << r.err;
        }
    }
}

} // namespace
} // namespace kolven::test
