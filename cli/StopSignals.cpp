#include "StopSignals.h"

#include <csignal>

namespace kolven::cli {

namespace {

volatile std::sig_atomic_t gFirstSignal = 0;
volatile std::sig_atomic_t gSignalCount = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void onStopSignal(int signal)
{
    if (gFirstSignal == 0)
        gFirstSignal = signal;
    gSignalCount = gSignalCount + 1;
}

} // namespace

void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait for a reply wakes and looks at the clock again (the port retries EINTR).
    action.sa_flags = 0;
    for (int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
}

int stopSignal()
{
    return gFirstSignal;
}

int stopSignalCount()
{
    return gSignalCount;
}

void forgetStopSignals()
{
    gFirstSignal = 0;
    gSignalCount = 0;
}

int exitStatusAfterStop(int status)
{
    return gFirstSignal != 0 ? 128 + gFirstSignal : status;
}

const char* stopSignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGQUIT:
        return "SIGQUIT";
    default:
        return "a signal";
    }
}

} // namespace kolven::cli
