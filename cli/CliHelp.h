#pragma once

#include "CliCommandTable.h"
#include "CliOptions.h"

#include <string>

namespace kolven::cli {

// The usage of kolvenctl: the options before the command, then every command.
std::string usageText();

// The help of one command: its usage, what it does, the options that follow it.
std::string commandHelp(const CliCommand& command);

// What --help prints: the command's help after a command, the usage before one.
std::string helpText(const CliOptions& options);

// What --version prints: "kolvenctl 2.1.3".
std::string versionText();

} // namespace kolven::cli
