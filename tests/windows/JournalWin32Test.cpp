#include "tests/shell/JournalTestSupport.h"

#include "base/ProgramFolder.h"
#include "base/UniqueHandle.h"
#include "base/WideText.h"
#include "shell/core/JournalFile.h"
#include "shell/core/JournalLog.h"

#include <windows.h>

#include <aclapi.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

// The journal's cases of the Windows file: two processes at once, the user-only
// access, and a journal that cannot be written.
namespace kolven::test {

namespace {

std::vector<unsigned char> currentUser()
{
    HANDLE token = nullptr;
    std::vector<unsigned char> user;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return user;
    UniqueHandle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user.resize(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, user.data(), size, &size))
        user.clear();
    return user;
}

UniqueHandle startAppender(const std::string& path, char mark, int count, std::uintmax_t maxBytes)
{
    const std::string program = executableFolder() + "\\journal_appender.exe";
    std::wstring command = wideText("\"" + program + "\" \"" + path + "\" " + mark + " " + std::to_string(count) + " " +
                                    std::to_string(maxBytes));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info))
        return UniqueHandle();
    ::CloseHandle(info.hThread);
    return UniqueHandle(info.hProcess);
}

} // namespace

bool journalReadableByUserOnly(const std::string& path)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring wide = wideText(path);
    if (::GetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const auto user = currentUser();
    bool onlyUser = dacl != nullptr && !user.empty(); // no DACL at all lets everybody in
    for (DWORD i = 0; onlyUser && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace))
            onlyUser = false;
        else if (static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            // The system itself may read every file (Wine lists it for a file of root's).
            PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
            onlyUser = ::EqualSid(sid, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid) ||
                       ::IsWellKnownSid(sid, WinLocalSystemSid);
        }
    }
    ::LocalFree(descriptor);
    return onlyUser;
}

// Lines longer than one write of the system's, from two processes at once, and a
// rotation under way: every line arrives whole, once, and in each writer's order.
TEST(JournalFile, TwoProcessesAppendWithoutMixingLines)
{
    TempFolder folder;
    const std::string path = folder.file("journal.jsonl");
    constexpr int kLines = 300;
    // One rotation in the run: about 330 lines of 6 KB fill the first file.
    constexpr std::uintmax_t kMaxBytes = 2'000'000;
    std::vector<UniqueHandle> writers;
    for (char mark : {'a', 'b'}) {
        writers.push_back(startAppender(path, mark, kLines, kMaxBytes));
        ASSERT_TRUE(writers.back().valid()) << "journal_appender.exe: " << ::GetLastError();
    }
    for (auto& writer : writers) {
        ASSERT_EQ(::WaitForSingleObject(writer.get(), 120000), WAIT_OBJECT_0);
        DWORD status = 1;
        ::GetExitCodeProcess(writer.get(), &status);
        EXPECT_EQ(status, 0u);
    }
    const auto read = readJournalFiles({path + ".1", path});
    EXPECT_EQ(read.damaged, 0);
    ASSERT_EQ(read.entries.size(), 2u * kLines);
    std::map<char, int> next;
    for (const auto& e : read.entries) {
        ASSERT_TRUE(e.caption == std::string(6000, 'a') || e.caption == std::string(6000, 'b'));
        const char mark = e.caption[0];
        EXPECT_EQ(e.newValue, std::to_string(next[mark]++));
    }
    EXPECT_LE(std::filesystem::file_size(path), kMaxBytes);
}

// A reader holding the journal open (as kolvenctl log and the Event Log do while they
// read) keeps Windows from renaming it: the line goes into the file all the same, and
// the rotation follows once the reader has let go.
TEST(JournalFile, ReaderHoldingTheFileDefersTheRotationAndLosesNoLine)
{
    TempFolder folder;
    ChangeJournal journal{folder.path(), "kolvenctl", nullptr};
    journal.setMaxBytes(2000);
    JournalEntry e;
    e.kind = "write";
    int written = 0;
    while (!std::filesystem::exists(journal.path()) || std::filesystem::file_size(journal.path()) < 2000) {
        e.newValue = std::to_string(written++);
        ASSERT_TRUE(journal.append(e));
    }
    {
        std::ifstream reader(journal.path(), std::ios::binary);
        ASSERT_TRUE(reader.is_open());
        e.newValue = std::to_string(written++);
        EXPECT_TRUE(journal.append(e));
        EXPECT_FALSE(std::filesystem::exists(journal.olderPath()));
    }
    e.newValue = std::to_string(written++);
    EXPECT_TRUE(journal.append(e));
    ASSERT_TRUE(std::filesystem::exists(journal.olderPath()));
    const auto read = readJournalFiles({journal.olderPath(), journal.path()});
    EXPECT_EQ(read.damaged, 0);
    ASSERT_EQ(read.entries.size(), static_cast<std::size_t>(written));
    for (int i = 0; i < written; ++i)
        EXPECT_EQ(read.entries[i].newValue, std::to_string(i));
}

// A journal that another program holds without sharing it, and a folder where the
// file should be: the controller write still happens, and the user is told once.
TEST_F(JournalTest, UnwritableJournalIsReportedOnceAndNeverStopsTheWrite)
{
    std::filesystem::create_directories(folderPath);
    UniqueHandle holder(::CreateFileW(wideText(journal.path()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder.valid());
    link.RSWrite("W1092", "150");
    link.RSWrite("W1094", "151");
    EXPECT_EQ(memory.word(1092), 150);
    EXPECT_EQ(memory.word(1094), 151);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("The change journal cannot be written"), std::string::npos) << reports[0];
    holder.reset();

    ChangeJournal blocked{folder.file("a-folder"), "KOLVEN", [this](const std::string& t) { reports.push_back(t); }};
    std::filesystem::create_directories(blocked.path());
    JournalRecorder other{link, blocked};
    link.RSWrite("W1096", "152");
    link.RSWrite("W1096", "153");
    EXPECT_EQ(memory.word(1096), 153);
    EXPECT_EQ(reports.size(), 2u);
}

} // namespace kolven::test
