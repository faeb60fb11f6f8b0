#include "StopSignals.h"

#include <windows.h>

#include <csignal>
#include <cstdlib>

namespace kolven::cli {

namespace {

// Set when the program ends: a console that is being closed waits for it.
HANDLE gFinished = nullptr;

void onExit()
{
    if (gFinished)
        ::SetEvent(gFinished);
}

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        noteStopSignal(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        noteStopSignal(SIGBREAK);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // Windows ends the process once this returns, and at the latest after about
        // five seconds: the command gets the time to finish its element and close the port.
        noteStopSignal(SIGTERM);
        if (gFinished)
            ::WaitForSingleObject(gFinished, 4500);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void catchStopSignals()
{
    if (!gFinished) {
        gFinished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atexit(onExit);
    }
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

const char* stopSignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "Ctrl+C";
    case SIGBREAK:
        return "Ctrl+Break";
    case SIGTERM:
        return "the console closing";
    default:
        return "a signal";
    }
}

} // namespace kolven::cli
