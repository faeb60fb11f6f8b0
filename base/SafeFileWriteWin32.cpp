/*
 * Writes the new content to a temporary file in the target's folder, flushes it to disk and only
 * then swaps it into the target's place. The target is not touched before the swap, so a failure
 * up to then leaves the old content as it was. A UniqueHandle holds the temporary file open
 * without sharing, so it has to be closed before the file can be renamed or deleted.
 */
#include "SafeFileWriteSystem.h"
#include "UniqueHandle.h"
#include "WideText.h"
#include "WindowsError.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>

namespace kolven {

namespace {

namespace fs = std::filesystem;

FileError windowsFileError(DWORD error, const std::string& path)
{
    FileError failure = fileError(path, windowsErrorMessage(error), static_cast<int>(error));
    // fileError leaves the system at Posix, and the number would then be taken for an errno.
    failure.system = ErrorSystem::Windows;
    return failure;
}

// A name beside the target that no other writer, of this process or another, uses at the same time.
std::wstring temporaryName(const fs::path& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    // The process id tells processes apart and the atomic counter tells calls apart: in process
    // 812 the first call with attempt 0 for a.cfg gives a.cfg.kolven-812-1-0.tmp.
    const std::wstring tag =
        std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L"-" + std::to_wstring(attempt);
    return (target.parent_path() / (target.filename().wstring() + L".kolven-" + tag + L".tmp")).wstring();
}

} // namespace

std::optional<FileError> replaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes)
{
    fs::path target = fs::absolute(fs::path(wideText(path)));
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return fileError(path, "The name is that of a folder.");

    std::wstring temporary;
    UniqueHandle file;
    for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
        // CREATE_NEW fails when the name is taken, so a file that is already there is never
        // overwritten.
        temporary = temporaryName(target, attempt);
        file.reset(
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Only a taken name is worth another attempt. `file` held nothing before the reset, so no
        // handle was closed and the last error is still that of CreateFileW.
        if (!file && ::GetLastError() != ERROR_FILE_EXISTS)
            return windowsFileError(::GetLastError(), path);
    }
    if (!file)
        return windowsFileError(ERROR_FILE_EXISTS, path);

    auto discard = [&](DWORD error) {
        file.reset();
        ::DeleteFileW(temporary.c_str());
        return windowsFileError(error, path);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        // WriteFile counts in a DWORD, so the bytes go in pieces of at most 1 MiB: 2.5 MiB takes
        // pieces of 1, 1 and 0.5 MiB when each is written whole.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return discard(::GetLastError());
        done += written;
    }
    // On disk before it takes the old file's place, so that a crash leaves one or the other whole.
    if (!::FlushFileBuffers(file.get()))
        return discard(::GetLastError());
    if (!file.close()) {
        ::DeleteFileW(temporary.c_str());
        return windowsFileError(::GetLastError(), path);
    }

    // ReplaceFileW keeps the old file's attributes and security; it needs the file to be there.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return std::nullopt;
    // Reached when there was no file at `target` or when ReplaceFileW failed.
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    const DWORD error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return windowsFileError(error, path);
}

} // namespace kolven
