/*
 * Builds the text of a bash script that completes the kolvenctl command line, taking options,
 * commands and operand kinds from the command-line tables. The script first completes the value of
 * an option just before the cursor, then scans the earlier words for the command and its operand
 * count, and last offers commands, options or operands. The helpers turn table entries into word
 * lists and shell snippets, which bashCompletion() pastes in as they are, so table texts must suit
 * the shell quoting around them.
 */
#include "BashCompletion.h"

#include "cli/CliCommandTable.h"
#include "cli/CliOptionTable.h"

namespace kolven::manual {

namespace {

using cli::CliOption;
using cli::ValueKind;

std::string words(const std::vector<std::string>& list)
{
    std::string out;
    // The separator depends on whether out is still empty, so the list gets no leading blank; an
    // empty list gives an empty string.
    for (const auto& w : list)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// With global true, command is not looked at, which is why the caller may pass an empty view for
// it.
std::vector<std::string> optionNames(bool global, std::string_view command)
{
    std::vector<std::string> names;
    for (const auto& option : cli::cliOptions()) {
        // An option that answers at once is offered both before and after the command, whatever
        // the other tests say.
        const bool everywhere = option.answersAtOnce;
        if (everywhere || (global ? cli::isGlobalOption(option) : cli::followsCommand(option, command)))
            names.push_back(option.name);
    }
    return names;
}

// What the shell offers for the value of `option`.
std::string valueCompletion(const CliOption& option)
{
    switch (option.kind) {
    case ValueKind::Folder:
        return "_filedir -d";
    case ValueKind::File:
        return "_filedir";
    case ValueKind::Device:
        // With nothing typed yet, /dev/tty stands in as the prefix, so the first offer is the
        // terminal devices and not the files of the current folder.
        return "COMPREPLY=($(compgen -f -- \"${cur:-/dev/tty}\"))";
    case ValueKind::Choice:
        // compgen -W splits the pasted text into words, so the choices must be separated by
        // blanks.
        return std::string("COMPREPLY=($(compgen -W \"") + option.choices + "\" -- \"$cur\"))";
    case ValueKind::Text:
    case ValueKind::None:
        break;
    }
    // The shell's no-op: nothing is offered, but the case arm still has a command and returns
    // before options or operands can be offered.
    return ":";
}

} // namespace

std::string bashCompletion()
{
    std::string out = "# bash completion for kolvenctl, made by kolven-manuals from kolvenctl's option and command "
                      "tables.\n"
                      "_kolvenctl()\n"
                      "{\n"
                      "    local cur prev words cword split\n"
                      "    _init_completion -s || return\n"
                      "\n"
                      "    case $prev in\n";
    // Filled while the value arms are written and used again below, where the scan has to step
    // over the values of these options.
    std::vector<std::string> withValue;
    for (const auto& option : cli::cliOptions()) {
        if (!option.value)
            continue;
        withValue.push_back(option.name);
        out += std::string("    ") + option.name + ")\n        " + valueCompletion(option) +
               "\n        return\n        ;;\n";
    }
    // The -s given to _init_completion splits --name=value and sets split; returning on it here
    // keeps commands and operands from being offered as a value. The scan steps over the word
    // after a value option. For "kolvenctl --port 3 read W98" with the cursor on a sixth word, 3
    // is skipped, command becomes read and operand becomes 1.
    out += "    esac\n"
           "    $split && return\n"
           "\n"
           "    # The command and how many of its operands come before the word completed.\n"
           "    local i command='' operand=0\n"
           "    for ((i = 1; i < cword; i++)); do\n"
           "        case ${words[i]} in\n"
           "        " +
           [&] {
               // Joins the names with bars into one case pattern; the pattern needs at least one
               // name to be valid shell.
               std::string alternatives;
               for (const auto& name : withValue)
                   alternatives += (alternatives.empty() ? "" : "|") + name;
               return alternatives;
           }() +
           ")\n"
           "            ((i++))\n"
           "            ;;\n"
           "        -*) ;;\n"
           "        *)\n"
           "            if [[ -z $command ]]; then\n"
           "                command=${words[i]}\n"
           "            else\n"
           "                ((operand++))\n"
           "            fi\n"
           "            ;;\n"
           "        esac\n"
           "    done\n"
           "\n"
           "    if [[ -z $command ]]; then\n"
           "        if [[ $cur == -* ]]; then\n"
           "            COMPREPLY=($(compgen -W \"" +
           words(optionNames(true, {})) +
           "\" -- \"$cur\"))\n"
           "        else\n"
           "            COMPREPLY=($(compgen -W \"";
    std::vector<std::string> commandNames;
    for (const auto& command : cli::cliCommands())
        commandNames.push_back(command.name);
    out += words(commandNames) + "\" -- \"$cur\"))\n"
                                 "        fi\n"
                                 "        return\n"
                                 "    fi\n"
                                 "\n"
                                 "    local -a kinds=()\n"
                                 "    case $command in\n";
    // Writes one arm per command, which offers its options when the word begins with a dash and
    // sets the kinds of its operands.
    for (const auto& command : cli::cliCommands()) {
        out += std::string("    ") + command.name + ")\n";
        out += "        [[ $cur == -* ]] && COMPREPLY=($(compgen -W \"" + words(optionNames(false, command.name)) +
               "\" -- \"$cur\"))\n";
        out += "        kinds=(";
        // Each kind is quoted by itself, so one that holds blanks, such as a words: list, stays a
        // single array element.
        for (std::size_t i = 0; i < command.operands.size(); ++i)
            out += (i ? " \"" : "\"") + std::string(command.operands[i]) + "\"";
        out += ")\n        ;;\n";
    }
    // Empty kinds must return before the index is worked out, as it would be -1. Operands beyond
    // the last kind reuse it: with two kinds, operands 0, 1 and 5 take kinds 0, 1 and 1.
    out += "    esac\n"
           "    [[ $cur == -* || ${#kinds[@]} -eq 0 ]] && return\n"
           "    local kind=${kinds[operand < ${#kinds[@]} ? operand : ${#kinds[@]} - 1]}\n"
           "    case $kind in\n"
           "    address)\n"
           "        # The letters an address starts with: byte, word, double word, flag.\n"
           "        if [[ -z $cur ]]; then\n"
           "            COMPREPLY=(B W D F)\n"
           "            compopt -o nospace 2>/dev/null\n"
           "        fi\n"
           "        ;;\n"
           "    group) COMPREPLY=($(compgen -W \"setup shift all\" -- \"$cur\")) ;;\n"
           "    file) _filedir ;;\n"
           "    file:*) _filedir \"${kind#file:}\" ;;\n"
           "    words:*) COMPREPLY=($(compgen -W \"${kind#words:}\" -- \"$cur\")) ;;\n"
           "    esac\n"
           "} &&\n"
           "    complete -F _kolvenctl kolvenctl\n";
    return out;
}

} // namespace kolven::manual
