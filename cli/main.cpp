#include "CliHelp.h"
#include "CliOptions.h"
#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "StopSignals.h"

#include "link/Clock.h"
#include "link/SystemSerialPort.h"

#include <clocale>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Dates and times as the system formats them; numbers stay in the C locale.
    std::setlocale(LC_TIME, "");
    // A stop signal finishes what is under way and closes the port; it never ends the process mid-exchange.
    kolven::cli::catchStopSignals();

    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = kolven::cli::parseArguments(arguments, error);
    if (!options) {
        std::cerr << "kolvenctl: " << error << "\nTry 'kolvenctl --help'." << std::endl;
        return kolven::cli::kUsageError;
    }
    if (options->version || options->help) {
        std::cout << (options->version ? kolven::cli::versionText() : kolven::cli::helpText(*options));
        return kolven::cli::kDone;
    }
    const auto serial = kolven::makeSystemSerialPort(options->device);
    kolven::SystemClock clock;
    const kolven::cli::CliContext context{*serial, clock, ::isatty(STDERR_FILENO) == 1};
    const int status = kolven::cli::runCommand(*options, std::cout, std::cerr, context);
    if (const int signal = kolven::cli::stopSignal())
        std::cerr << "kolvenctl: stopped by " << kolven::cli::stopSignalName(signal) << std::endl;
    return kolven::cli::exitStatusAfterStop(status);
}
