#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kolven::cli {

// The command line of kolvenctl, parsed.
struct CliOptions {
    std::string folder;            // --folder; empty: the GUI's program folder
    std::string device;            // --device; empty: the port-number mapping
    std::optional<int> port;       // --port 1..99
    std::optional<int> baud;       // --baud 9600 or 19200
    bool yes = false;              // --yes
    bool help = false;             // --help
    std::string command;           // read, write, status, upload, download, export, report
    std::vector<std::string> args; // the command's operands
    std::string outFile;           // upload --out
    std::string fromFile;          // upload --from
    std::string sections = "both"; // report --sections: setup, shift or both
};

// Parses argv[1..]. Returns nothing and sets `error` on a usage error.
std::optional<CliOptions> parseArguments(const std::vector<std::string>& arguments, std::string& error);

// The --help text.
std::string usageText();

} // namespace kolven::cli
