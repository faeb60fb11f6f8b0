/*
 * Checks how writeFileSafely treats permissions, ownership and symbolic links, using real files
 * and inode numbers. The checks that depend on permissions go through asUnprivileged, because root
 * is not held back by file modes. Such a check reports its problem as text and success as an empty
 * string, since only text can come back through the pipe from the forked child. A UserFolder has
 * to exist before the check runs, so that the unprivileged user has a place to write. What needs a
 * second owner is skipped unless the tests run as root.
 */
#include "base/SafeFileWrite.h"
#include "base/UniqueFd.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kolven::test {
namespace {

// Passes the bytes without a terminating null. Within this namespace the name hides the system
// call, which is therefore written ::write below.
std::optional<FileError> write(const std::string& path, const std::string& text)
{
    return writeFileSafely(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

struct stat statOf(const std::string& path)
{
    // Zeroed first, so a path that lstat cannot read gives inode 0 and mode 0. lstat describes a
    // link itself, not its target.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// The unprivileged user the checks run as when the tests run as root: Debian's nobody.
struct Nobody {
    uid_t uid = 0;
    gid_t gid = 0;
    // Needed because uid and gid stay 0, which is root, when the lookup fails.
    bool found = false;
};

Nobody nobody()
{
    Nobody n;
    // getpwnam returns storage that a later lookup may overwrite, so the ids are copied out.
    if (const struct passwd* p = ::getpwnam("nobody")) {
        n.uid = p->pw_uid;
        n.gid = p->pw_gid;
        n.found = true;
    }
    return n;
}

// Runs `check` as an unprivileged user: in this process when the tests do not run
// as root, else in a child that has become nobody. The check returns what went
// wrong, empty when nothing did.
std::string asUnprivileged(const std::function<std::string()>& check)
{
    if (::geteuid() != 0)
        return check();
    const Nobody n = nobody();
    if (!n.found)
        return "the tests run as root and there is no user nobody to run the check as";
    int pipe[2];
    if (::pipe(pipe) != 0)
        return "no pipe";
    UniqueFd readEnd(pipe[0]);
    UniqueFd writeEnd(pipe[1]);
    const pid_t child = ::fork();
    // The child works on a copy of the memory: changes to captured variables and gtest failures
    // recorded here never reach the parent, only the text written to the pipe does. It leaves with
    // _exit so that the parent's exit handlers and copied output buffers do not run twice.
    if (child == 0) {
        readEnd.reset();
        std::string result;
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(n.gid) != 0 || ::setuid(n.uid) != 0)
            result = "cannot become nobody";
        else
            result = check();
        (void)!::write(writeEnd.get(), result.data(), result.size());
        ::_exit(0);
    }
    // read reports the end only when no process holds the write end, so with this copy open the
    // loop below would wait forever.
    writeEnd.reset();
    std::string result;
    char buffer[512];
    ssize_t got = 0;
    // Drained before waitpid: a result larger than the pipe holds would otherwise block the child
    // in its write while the parent waits for it.
    while ((got = ::read(readEnd.get(), buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(got));
    readEnd.reset();
    int status = 0;
    ::waitpid(child, &status, 0);
    // A check that crashes is ended by a signal and may have written nothing, which would
    // otherwise pass for success.
    if (!WIFEXITED(status))
        return "the check as nobody did not end";
    return result;
}

// A folder the unprivileged user owns (nobody's when the tests run as root).
class UserFolder {
public:
    UserFolder()
    {
        // A folder made by root belongs to root, and with mode 0755 only its owner may create
        // entries, so it is handed over.
        if (::geteuid() == 0) {
            const Nobody n = nobody();
            (void)!::chown(m_folder.path().c_str(), n.uid, n.gid);
        }
        ::chmod(m_folder.path().c_str(), 0755);
    }
    std::string file(const std::string& name) const { return m_folder.file(name); }
    const std::string& path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
};

// Returns the problem as text instead of using EXPECT, so that it also works inside the forked
// child.
std::string expectWrite(const std::string& path, const std::string& text)
{
    if (auto error = write(path, text))
        return "the write failed: " + error->description;
    if (readFile(path) != text)
        return "the file does not hold the new text";
    return {};
}

TEST(SafeFileWrite, ReadOnlyFileIsRefusedAsTheSystemWould)
{
    UserFolder folder;
    const std::string path = folder.file("locked.sdt");
    const std::string result = asUnprivileged([&]() -> std::string {
        writeFile(path, "old");
        ::chmod(path.c_str(), 0444);
        // The folder itself is writable, so renaming a new file over this one would be permitted.
        // The refusal must come from the file's own mode.
        auto error = write(path, "new");
        if (!error)
            return "a read-only file was replaced";
        if (error->number != EACCES || error->description != "Permission denied (" + path + ")")
            return "unexpected error: " + error->description;
        if (readFile(path) != "old")
            return "the file changed";
        return {};
    });
    EXPECT_EQ(result, "");
}

TEST(SafeFileWrite, FolderWithoutRightToCreateWritesTheFileInPlace)
{
    UserFolder folder;
    const std::string sub = folder.file("fixed");
    const std::string path = sub + "/A.sdt";
    const std::string result = asUnprivileged([&]() -> std::string {
        std::filesystem::create_directories(sub);
        // Longer than the new text, so a write in place that did not shorten the file would leave
        // an old tail and be noticed.
        writeFile(path, "old content that is longer");
        ::chmod(path.c_str(), 0640);
        const ino_t before = statOf(path).st_ino;
        ::chmod(sub.c_str(), 0555);
        // Mode 0555 forbids creating or renaming in the folder, while the file at 0640 stays
        // writable for its owner. The folder's mode is put back before any result is looked at, so
        // an early return does not leave it locked.
        std::string problem = expectWrite(path, "new");
        ::chmod(sub.c_str(), 0755);
        if (!problem.empty())
            return problem;
        // The same inode number means the same file was written; a rename would have brought in
        // another.
        if (statOf(path).st_ino != before)
            return "the file was replaced, not written in place";
        if ((statOf(path).st_mode & 07777) != 0640)
            return "the mode changed";
        // A folder where neither may happen: the system's reason.
        ::chmod(sub.c_str(), 0555);
        // B.sdt does not exist, so there is neither a file to write in place nor a right to create
        // one.
        auto error = write(sub + "/B.sdt", "x");
        ::chmod(sub.c_str(), 0755);
        if (!error || error->description != "Permission denied (" + sub + "/B.sdt)")
            return "a new file in a read-only folder: " + (error ? error->description : std::string("written"));
        return {};
    });
    EXPECT_EQ(result, "");
}

// Root replacing another user's file keeps that user as its owner, and its mode.
TEST(SafeFileWrite, ReplacementKeepsOwnerGroupAndMode)
{
    TempFolder folder;
    const std::string path = folder.file("shared.sdt");
    writeFile(path, "old");
    ::chmod(path.c_str(), 0640);
    const Nobody n = nobody();
    if (::geteuid() != 0 || !n.found)
        GTEST_SKIP() << "needs root and the user nobody to hand a file to another owner";
    ASSERT_EQ(::chown(path.c_str(), n.uid, n.gid), 0);
    const ino_t before = statOf(path).st_ino;
    EXPECT_EQ(expectWrite(path, "new"), "");
    const struct stat after = statOf(path);
    // A new inode belongs to its creator, here root, so the owner and group checked next can only
    // be right if they were carried over.
    EXPECT_NE(after.st_ino, before) << "replaced as a whole";
    EXPECT_EQ(after.st_uid, n.uid);
    EXPECT_EQ(after.st_gid, n.gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// A link in a sticky folder that everybody may write is followed only when the
// user or the folder's owner made it, as the kernel decides for its own paths.
TEST(SafeFileWrite, LinkPlantedByAnotherUserInASharedFolderIsRefused)
{
    UserFolder folder;
    const std::string shared = folder.file("tmp");
    // As root the folder ends up owned by root, so the foreign link made later matches neither the
    // writer nor the folder's owner.
    std::filesystem::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    ::chown(shared.c_str(), 0, 0);
    const std::string victim = folder.file("victim.txt");
    const std::string own = folder.file("own.txt");
    const std::string planted = shared + "/export.txt";
    const std::string mine = shared + "/mine.txt";
    const std::string result = asUnprivileged([&]() -> std::string {
        writeFile(victim, "precious");
        writeFile(own, "old");
        // Made inside the check, so the link belongs to the same user who then writes through it.
        std::filesystem::create_symlink(own, mine);
        // The user's own link is followed and survives.
        if (auto problem = expectWrite(mine, "new"); !problem.empty())
            return problem;
        if (readFile(own) != "new" || !std::filesystem::is_symlink(mine))
            return "the user's own link was not followed";
        return {};
    });
    EXPECT_EQ(result, "");

    if (::geteuid() != 0)
        GTEST_SKIP() << "the planted link needs another user than this one (run as root to check it)";
    std::filesystem::create_symlink(victim, planted);
    // lchown changes the link itself, where chown would change the victim. The id needs no
    // account; it only has to differ from the writer's and the folder owner's.
    ASSERT_EQ(::lchown(planted.c_str(), 54321, 54321), 0);
    const std::string refused = asUnprivileged([&]() -> std::string {
        auto error = write(planted, "overwritten");
        if (!error)
            return "the planted link was followed";
        if (error->number != EACCES || error->description.find(planted) == std::string::npos)
            return "unexpected error: " + error->description;
        // The victim was created by the unprivileged user in the first check, so its own mode
        // would have allowed the write; only the link's owner stands in the way.
        if (readFile(victim) != "precious")
            return "the link's target changed";
        return {};
    });
    EXPECT_EQ(refused, "");
}

} // namespace
} // namespace kolven::test
