#include "JournalFile.h"

#include "base/UniqueHandle.h"
#include "base/WideText.h"
#include "base/WindowsError.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

namespace kolven {

namespace {

std::string reason(const std::string& what, DWORD error)
{
    return what + ": " + windowsErrorMessage(error);
}

// The writers take turns by a lock on one byte far beyond any journal's end. A lock on
// Windows also bars reading the bytes it covers, so a lock on the lines themselves
// would make a reader (kolvenctl log, the Event Log) fail while a line is written.
constexpr DWORD kLockOffsetHigh = 0x40000000;

// A new journal gets a protected DACL that grants the user alone, as the POSIX file is
// 0600. Where the user's SID cannot be had, the folder's inherited access stays.
class UserOnlyAccess {
public:
    UserOnlyAccess()
    {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        UniqueHandle owned(token);
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        if (size == 0)
            return;
        m_user.resize(size);
        if (!::GetTokenInformation(token, TokenUser, m_user.data(), size, &size))
            return;
        PSID sid = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;
        m_acl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid));
        auto* acl = reinterpret_cast<ACL*>(m_acl.data());
        if (!::InitializeAcl(acl, static_cast<DWORD>(m_acl.size()), ACL_REVISION) ||
            !::AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
            !::InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !::SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE) ||
            !::SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            return;
        m_attributes.nLength = sizeof m_attributes;
        m_attributes.lpSecurityDescriptor = &m_descriptor;
        m_attributes.bInheritHandle = FALSE;
        m_made = true;
    }
    UserOnlyAccess(const UserOnlyAccess&) = delete;
    UserOnlyAccess& operator=(const UserOnlyAccess&) = delete;

    SECURITY_ATTRIBUTES* attributes() { return m_made ? &m_attributes : nullptr; }

private:
    std::vector<unsigned char> m_user;
    std::vector<unsigned char> m_acl;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_made = false;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether the open journal `held` is still the file the path names (another writer
// may have rotated it away between our open and our lock).
bool stillNamed(HANDLE held, const std::wstring& path)
{
    BY_HANDLE_FILE_INFORMATION ours{};
    if (!::GetFileInformationByHandle(held, &ours))
        return false;
    UniqueHandle named(
        ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    BY_HANDLE_FILE_INFORMATION theirs{};
    if (!named || !::GetFileInformationByHandle(named.get(), &theirs))
        return false;
    return ours.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber && ours.nFileIndexHigh == theirs.nFileIndexHigh &&
           ours.nFileIndexLow == theirs.nFileIndexLow;
}

// A full disk may have taken part of the line: it is cut off again, or the next line
// written once there is room would be joined to it and lost. The journal's own handle
// may only append, so the cut goes through a handle of its own.
void cutBack(const std::wstring& path, LONGLONG size)
{
    UniqueHandle file(::CreateFileW(path.c_str(), FILE_WRITE_DATA, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    if (file)
        ::SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end);
}

class HeldLock {
public:
    explicit HeldLock(HANDLE file) : m_file(file) {}
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool take()
    {
        OVERLAPPED at{};
        at.OffsetHigh = kLockOffsetHigh;
        m_held = ::LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != 0;
        return m_held;
    }
    ~HeldLock()
    {
        if (!m_held)
            return;
        OVERLAPPED at{};
        at.OffsetHigh = kLockOffsetHigh;
        ::UnlockFileEx(m_file, 0, 1, 0, &at);
    }

private:
    HANDLE m_file;
    bool m_held = false;
};

} // namespace

std::string appendJournalLine(const std::string& path, const std::string& line, std::uintmax_t maxBytes)
{
    const std::string text = line + '\n';
    const std::wstring wide = wideText(path);
    UserOnlyAccess access;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Append access only: every write goes to the end of the file, whoever wrote last.
        // Reading is asked for because the lock needs it; nothing is read.
        UniqueHandle file(::CreateFileW(wide.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | FILE_READ_ATTRIBUTES,
                                        kShareAll, access.attributes(), OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return reason(path, ::GetLastError());
        HeldLock lock(file.get());
        if (!lock.take())
            return reason("lock", ::GetLastError());
        if (!stillNamed(file.get(), wide))
            continue;
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(file.get(), &size))
            return reason("size", ::GetLastError());
        if (maxBytes > 0 && static_cast<std::uintmax_t>(size.QuadPart) >= maxBytes) {
            const std::wstring older = wideText(path + ".1");
            if (::MoveFileExW(wide.c_str(), older.c_str(), MOVEFILE_REPLACE_EXISTING))
                continue;
            // A reader holding either file without sharing its deletion keeps the rename
            // from happening; the line goes into this file, which is rotated next time.
            const DWORD error = ::GetLastError();
            if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED)
                return reason("rotate", error);
        }
        const char* at = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            DWORD written = 0;
            const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
            const BOOL done = ::WriteFile(file.get(), at, chunk, &written, nullptr);
            if (!done || written == 0) {
                const std::string why = reason("write", done ? ERROR_WRITE_FAULT : ::GetLastError());
                cutBack(wide, size.QuadPart);
                return why;
            }
            at += written;
            left -= written;
        }
        if (!::FlushFileBuffers(file.get()))
            return reason("sync", ::GetLastError());
        return {};
    }
    return "the file kept being rotated by another program";
}

std::string loginName()
{
    wchar_t name[256] = {};
    DWORD size = sizeof name / sizeof name[0];
    if (::GetUserNameW(name, &size) && name[0])
        return narrowText(name);
    const char* user = std::getenv("USERNAME");
    return user ? user : "";
}

std::string hostName()
{
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name / sizeof name[0];
    if (::GetComputerNameW(name, &size) && name[0])
        return narrowText(name);
    const char* host = std::getenv("COMPUTERNAME");
    return host ? host : "";
}

} // namespace kolven
