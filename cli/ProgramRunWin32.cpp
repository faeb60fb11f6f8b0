#include "ProgramRun.h"

#include "base/UniqueHandle.h"
#include "base/WideText.h"

#include <cerrno>
#include <thread>
#include <windows.h>

namespace kolven::cli {

namespace {

// The two ends of a pipe; only the child's end is inherited.
struct Pipe {
    explicit Pipe(bool childWrites)
    {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE readHandle = nullptr;
        HANDLE writeHandle = nullptr;
        if (!::CreatePipe(&readHandle, &writeHandle, &inherit, 0))
            return;
        readEnd.reset(readHandle);
        writeEnd.reset(writeHandle);
        ::SetHandleInformation(childWrites ? readHandle : writeHandle, HANDLE_FLAG_INHERIT, 0);
    }
    UniqueHandle readEnd;
    UniqueHandle writeEnd;
};

// All that `handle` gives until its end (the child has closed its side).
void readAll(HANDLE handle, std::string& into)
{
    char chunk[16384];
    DWORD n = 0;
    while (::ReadFile(handle, chunk, sizeof chunk, &n, nullptr) && n > 0)
        into.append(chunk, n);
}

// One argument as the child's command line parser (CommandLineToArgvW's rules) reads it back:
// in quotes, with the backslashes before a quote and the quotes themselves escaped.
std::wstring quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text.push_back(c);
    }
    text.append(backslashes * 2, L'\\');
    text.push_back(L'"');
    return text;
}

int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_BAD_EXE_FORMAT:
        return ENOEXEC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EINVAL;
    }
}

} // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    ProgramRun run;
    Pipe out(true);
    Pipe err(true);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    UniqueHandle nothing(
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
    if (!out.readEnd || !err.readEnd || !nothing) {
        run.spawnError = errnoOf(::GetLastError());
        return run;
    }
    const std::wstring path = wideText(program);
    std::wstring commandLine = quoted(path);
    for (const std::string& argument : arguments)
        commandLine += L" " + quoted(wideText(argument));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing.get();
    startup.hStdOutput = out.writeEnd.get();
    startup.hStdError = err.writeEnd.get();
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &startup, &started)) {
        run.spawnError = errnoOf(::GetLastError());
        return run;
    }
    UniqueHandle process(started.hProcess);
    UniqueHandle thread(started.hThread);
    out.writeEnd.reset();
    err.writeEnd.reset();
    nothing.reset();

    // Both streams at once, so that a helper with much to say on one never waits on the other.
    std::thread errors([&] { readAll(err.readEnd.get(), run.err); });
    readAll(out.readEnd.get(), run.out);
    errors.join();
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.get(), &status);
    run.exited = true;
    run.status = static_cast<int>(status);
    return run;
}

} // namespace kolven::cli
