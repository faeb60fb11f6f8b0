#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kolven::cli {

// The command line of kolvenctl, parsed.
struct CliOptions {
    std::string folder;                       // --folder; empty: the GUI's program folder
    std::string device;                       // --device; empty: the port-number mapping
    std::optional<int> port;                  // --port 1..99
    std::optional<int> baud;                  // --baud 9600 or 19200
    bool yes = false;                         // --yes
    bool help = false;                        // --help; after a command, that command's help
    bool version = false;                     // --version
    std::string command;                      // read, write, status, upload, download, export, report, watch
    std::vector<std::string> args;            // the command's operands
    std::string outFile;                      // upload --out
    std::string fromFile;                     // upload --from
    std::string sections = "both";            // report --sections: setup, shift or both
    std::string format;                       // read, status and watch --format; empty: the command's own
    std::chrono::milliseconds interval{1000}; // watch --interval
    std::optional<long long> count;           // watch --count; empty: until Ctrl+C
    bool verify = false;                      // download --verify
    std::string since;                        // log --since
    std::string kind;                         // log --kind: write, alarm or link
};

// Parses argv[1..]. Returns nothing and sets `error` on a usage error.
std::optional<CliOptions> parseArguments(const std::vector<std::string>& arguments, std::string& error);

} // namespace kolven::cli
