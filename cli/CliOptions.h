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
    bool verify = false;                      // download --verify
    std::string since;                        // log --since
    std::string kind;                         // log --kind: write, alarm or link
    std::optional<long long> count;           // watch and publish --count; empty: until Ctrl+C
    std::string broker;                       // publish --broker mqtt://HOST[:PORT] or mqtts://
    std::string line;                         // publish --line
    std::string tagsFile;                     // publish --tags; empty: the default tags
    int qos = 1;                              // publish --qos 0 or 1
    bool retainStatus = false;                // publish --retain-status
    std::string clientId;                     // publish --client-id; empty: kolven-LINE
    std::string username;                     // publish --username
    std::string passwordFile;                 // publish --password-file
    std::string caFile;                       // publish --cafile
    std::string certFile;                     // publish --cert
    std::string keyFile;                      // publish --key
    std::string spoolFolder;                  // publish --spool; empty: in memory only
    int spoolMaxMegabytes = 64;               // publish --spool-max
};

// Parses argv[1..]. Returns nothing and sets `error` on a usage error.
std::optional<CliOptions> parseArguments(const std::vector<std::string>& arguments, std::string& error);

} // namespace kolven::cli
