#pragma once

#include <string_view>
#include <vector>

namespace kolven::cli {

// One way of calling a command, as the usage and the manual show it.
struct CliCommandForm {
    const char* synopsis; // "read ADDR... [--format jsonl]"
    const char* summary;  // the usage's text, its lines broken where they are to break
    const char* manual;   // the manual's text (manual markup)
};

// One of kolvenctl's commands.
struct CliCommand {
    const char* name;
    std::vector<CliCommandForm> forms;
    const char* notes; // the manual's text after the forms (manual markup), or nullptr
    // What the shell completes for each operand, the last repeated: "address",
    // "group", "file", "file:sdt" (a file ending so), or "words:a b c".
    std::vector<const char*> operands;
};

// Every command, in the order the usage lists them.
const std::vector<CliCommand>& cliCommands();

// The command called `name`, or nullptr.
const CliCommand* findCliCommand(std::string_view name);

} // namespace kolven::cli
