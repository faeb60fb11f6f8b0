#pragma once

#include "CliOptions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolven::cli {

// What an option's value is, for the completion of the shell.
enum class ValueKind { None, Text, File, Folder, Device, Choice };

// One of kolvenctl's options. The parser, the usage, the commands' help, the
// manual page, the completion and the fuzz oracle all read this table.
struct CliOption {
    const char* name = nullptr;                  // "--port"
    const char* alias = nullptr;                 // "-h", or nullptr
    const char* value = nullptr;                 // the value's name in the usage ("N"); nullptr: a switch
    std::vector<std::string_view> commands = {}; // the commands it follows; empty: before the command
    // Takes the value (empty for a switch) into `options`; false, with `error` set,
    // when it does not fit. nullptr: the option stays among the operands and the
    // command reads it there.
    bool (*take)(CliOptions& options, const std::string& value, std::string& error) = nullptr;
    // The option as `options` holds it, its value as it would be written on the
    // command line (empty for a switch); nothing when it is not to be written.
    std::optional<std::string> (*given)(const CliOptions& options) = nullptr;
    ValueKind kind = ValueKind::None;
    const char* choices = nullptr; // the values a Choice takes, blank-separated
    const char* help = nullptr;    // the usage's text, its lines broken where they are to break
    const char* manual = nullptr;  // the manual's text (manual markup); nullptr: the help
    bool answersAtOnce = false;    // --help and --version: the rest of the line is not looked at
};

// Every option, in the order the usage lists them.
const std::vector<CliOption>& cliOptions();

// The option called `name` (or its alias), or nullptr.
const CliOption* findCliOption(std::string_view name);

// Whether the option goes before the command.
bool isGlobalOption(const CliOption& option);

// Whether the option may follow `command`.
bool followsCommand(const CliOption& option, std::string_view command);

// The option and its value as the usage writes them: "--port N".
std::string optionSynopsis(const CliOption& option);

} // namespace kolven::cli
