#include "JournalTestSupport.h"

#include "shell/core/JournalFile.h"
#include "shell/core/JournalLog.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

// The journal's cases that need POSIX: /dev/full, and two processes by fork().
namespace kolven::test {

bool journalReadableByUserOnly(const std::string& path)
{
    using std::filesystem::perms;
    const perms others = perms::group_all | perms::others_all;
    return (std::filesystem::status(path).permissions() & others) == perms::none;
}

// A journal on a full disk, or one that cannot be opened: the controller write
// still happens, and the user is told once.
TEST_F(JournalTest, UnwritableJournalIsReportedOnceAndNeverStopsTheWrite)
{
    std::filesystem::create_directories(folderPath);
    std::filesystem::create_symlink("/dev/full", journal.path());
    link.RSWrite("W1092", "150");
    link.RSWrite("W1094", "151");
    EXPECT_EQ(memory.word(1092), 150);
    EXPECT_EQ(memory.word(1094), 151);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("The change journal cannot be written"), std::string::npos) << reports[0];

    ChangeJournal blocked{folder.file("a-file/journal"), "KOLVEN",
                          [this](const std::string& t) { reports.push_back(t); }};
    writeFile(folder.file("a-file"), "not a folder");
    JournalRecorder other{link, blocked};
    link.RSWrite("W1096", "152");
    link.RSWrite("W1096", "153");
    EXPECT_EQ(memory.word(1096), 153);
    EXPECT_EQ(reports.size(), 2u);
}

// Lines longer than a pipe's atomic write, from two processes at once, and a
// rotation under way: every line arrives whole.
TEST(JournalFile, TwoProcessesAppendWithoutMixingLines)
{
    TempFolder folder;
    const std::string path = folder.file("journal.jsonl");
    constexpr int kLines = 300;
    auto writer = [&](char mark) {
        JournalEntry e;
        e.time = "2027-01-03T21:04:05.250+01:00";
        e.kind = "write";
        e.caption = std::string(6000, mark);
        for (int i = 0; i < kLines; ++i) {
            e.newValue = std::to_string(i);
            if (!appendJournalLine(path, journalLine(e), 0).empty())
                return 1;
        }
        return 0;
    };
    std::vector<pid_t> children;
    for (char mark : {'a', 'b'}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            ::_exit(writer(mark));
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int damaged = 0;
    const auto lines = entriesIn(path, &damaged);
    EXPECT_EQ(damaged, 0);
    ASSERT_EQ(lines.size(), 2u * kLines);
    for (const auto& e : lines)
        EXPECT_TRUE(e.caption == std::string(6000, 'a') || e.caption == std::string(6000, 'b'));
}

} // namespace kolven::test
