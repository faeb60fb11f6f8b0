#pragma once

namespace kolven::cli {

// The signals that ask kolvenctl to stop: SIGINT (Ctrl+C), SIGTERM (kill, systemd,
// timeout), SIGHUP (the terminal closed) and SIGQUIT (Ctrl+\). Once caught they
// only set a flag; each command looks at it between two elements of its work, so
// that the element under way is finished, the link is left in step with the
// board and the port is closed (which ends its exclusive mode) before the process
// ends with 128 + the signal's number.
//
// On Windows the console's events stand for them: Ctrl+C for SIGINT, Ctrl+Break for
// SIGBREAK, the console window closed, the user logging off or the system shutting
// down for SIGTERM (StopSignalsPosix.cpp, StopSignalsWin32.cpp).
//
// Catches them for the rest of the run (kolvenctl's main does it first).
void catchStopSignals();
// Records a stop signal: what the system's handlers call (safe inside a signal handler).
void noteStopSignal(int signal);
// The first stop signal caught, or 0.
int stopSignal();
// How many stop signals have been caught.
int stopSignalCount();
// Forgets the signals caught so far (a run of the commands in one process, as the tests make).
void forgetStopSignals();
// 128 + the signal's number when a stop signal was caught, otherwise `status`.
int exitStatusAfterStop(int status);
// The signal's name for a message: "SIGTERM".
const char* stopSignalName(int signal);

} // namespace kolven::cli
