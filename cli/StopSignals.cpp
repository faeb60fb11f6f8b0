/*
 * Holds the first stop signal and a running count in two globals that handlers write and commands
 * poll.
 */
#include "StopSignals.h"

#include <csignal>

namespace kolven::cli {

namespace {

volatile std::sig_atomic_t gFirstSignal = 0;
volatile std::sig_atomic_t gSignalCount = 0;

} // namespace

void noteStopSignal(int signal)
{
    if (gFirstSignal == 0)
        gFirstSignal = signal;
    gSignalCount = gSignalCount + 1;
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
    // SIGINT, number 2, gives 130 whatever `status` was.
    return gFirstSignal != 0 ? 128 + gFirstSignal : status;
}

} // namespace kolven::cli
