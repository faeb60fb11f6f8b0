#include "CliOptions.h"
#include "Commands.h"
#include "ExitStatus.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv)
{
    // Dates and times as the system formats them; numbers stay in the C locale.
    std::setlocale(LC_TIME, "");

    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    auto options = kolven::cli::parseArguments(arguments, error);
    if (!options) {
        std::cerr << "kolvenctl: " << error << "\nTry 'kolvenctl --help'." << std::endl;
        return kolven::cli::kUsageError;
    }
    if (options->help) {
        std::cout << kolven::cli::usageText();
        return kolven::cli::kDone;
    }
    return kolven::cli::runCommand(*options, std::cout, std::cerr);
}
