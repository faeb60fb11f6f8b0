#pragma once

#include "CliOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace kolven::cli {

class CliSession;

// Checks the operands of `pls`: a subcommand (set, pulse, clear, recall, offset,
// config) and its numbers. False, with `error` set, when they do not fit.
bool checkPlsOperands(const std::vector<std::string>& args, std::string& error);

// Runs one `pls` subcommand as one call of the link's limit-switch members; a
// recall prints state and position, config the 19 entries, one a line.
int runPls(CliSession& session, const CliOptions& options, std::ostream& out);

} // namespace kolven::cli
