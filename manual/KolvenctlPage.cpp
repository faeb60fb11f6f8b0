/*
 * Puts together the manual page of kolvenctl, partly from fixed texts and partly from the
 * command-line tables. One pass over the options sorts them into those before and those after the
 * command, and a pass over the commands lists their forms, starting a new untitled section after
 * each command that has notes. Sections are copied into the page when pushed, so each is filled
 * first or reached again through the page's last section. Messages, exit codes, examples and help
 * links are kept here by hand.
 */
#include "Pages.h"

#include "cli/CliCommandTable.h"
#include "cli/CliOptionTable.h"

namespace kolven::manual {

namespace {

// The line breaks are part of the text; in HTML they count as blanks, so there the purpose reads
// as one running line.
const char* const kPurpose = "the headless front end of KOLVEN: read and write controller registers, watch them\n"
                             "over time, poll the status, upload, download and export data sets, print their reports "
                             "to PDF,\nand download and upload controller programs from scripts.";

const char* const kDescription =
    R"(kolvenctl talks to the K6290 target board over the same serial link and with the same core
code as the KOLVEN window: a set-up file written by one is byte for byte what the other writes,
and the bytes on the line are the same. Each run opens the link, does one command and closes
the link again.)";

// The delimiter with the tilde is needed because the text itself contains a closing parenthesis
// followed by a quote, after "download again", which would end a plain raw string there.
const char* const kMessages =
    R"~(Every message box the window would show is written to standard error as `TITLE: TEXT`, with
its line breaks, and answered without asking: Retry/Cancel with Cancel, Yes/No and
Yes/No/Cancel with No (Yes with `--yes`), OK with OK. A board that does not answer therefore
costs the link's full time-out (about 5 seconds) and then ends the command.

Every access that fails writes a line `kolvenctl: WHAT: REASON` to standard error, for
example `kolvenctl: read W98: the line was lost: the port hung up or is not open`,
`kolvenctl: write W1092: the board's echo came back wrong in both attempts; the value may be
written in part`, or `... the board's replies came late, also when the read was repeated`.
A reply that comes after the link's first time-out (1 s) is never taken as a value: the link
waits for the replies that are still on their way, gets back in step with the board and makes
the read (or the write) once more. When standard
error is a terminal, uploads and downloads show their progress there.

A write whose reply came late can leave one byte the board stored where nothing was to be
written (the end of that address's page); the link knows which. A data-set download writes
again what is its own; anything else is named, for example
`kolvenctl: B1279 may hold 255 after a late reply`, and the run does not end with 0.

SIGINT (Ctrl+C), SIGTERM, SIGHUP and SIGQUIT stop every command the same way: the element in
progress (a register, a data-set element, a watch sample, a limit-switch call, a record) is
finished, the link is left in step with the board and the port closed (its exclusive mode
ends), `kolvenctl: stopped by SIGTERM` (or the signal caught) is the last line on standard
error and the exit status is 128 + the signal's number. A stopped upload or `program upload`
writes no file. `program download` is the exception: from the moment the board is being
prepared for the new program, the first signal lets it finish
(`kolvenctl: program download in progress; it finishes in about N s`) and a second stops it
after the current record, the board's ident left cleared ("(incomplete - download again)").
SIGKILL cannot be caught: docs/stopping-kolvenctl.md says what it leaves and how to recover.)~";

// Lines that begin with a dash are the list items, and their continuation lines are indented. The
// signal codes follow from the rule in the last item: SIGINT is 2, so 128 + 2 = 130, and SIGTERM
// is 15, so 143.
const char* const kExitStatus = R"(- 0 — done.
- 1 — a communication fault, a refusal by the board (a mode handshake or an echo that came
  back wrong), replies that came late also in the repeat, or a question answered No.
- 2 — a usage error, or a file that cannot be read or written (a set-up file that is missing,
  truncated or malformed; an output that cannot be created; a program the board cannot take or
  whose image is malformed).
- 3 — a value refused by the link's own checks ("ENTRY ALERT").
- 4 — `publish`: the broker refused the login (user name or password) or, with `mqtts://`, the
  certificate.
- 128 + N — stopped by signal N: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP, 131 for
  SIGQUIT.)";

// Each sentence introduces the fenced commands below it, so the two must be moved together. The
// device, register and file names are only samples, but the options and commands have to exist in
// the tables.
const char* const kExamples = R"(Back up the set-up of the machine on port 3 each night:
```
kolvenctl --port 3 upload all --out /srv/backup/line3-$(date +%F).sdt
```
Restore it after a board swap:
```
kolvenctl --port 3 --yes download all /srv/backup/line3-2025-12-17.sdt
```
Log the machine speed and the Blow-offs count twice a second into a file:
```
kolvenctl --port 3 watch W112 D1104 --interval 0.5 >> line3-speed.csv
```
Read the alarm word and the fault code from a maintenance script:
```
kolvenctl --device /dev/ttyUSB0 read W98 B8176
```
Put a new program into the board on port 3, and keep the board's program on the shelf:
```
kolvenctl --port 3 --yes program download /srv/programs/JOB7.qpx
cp /srv/programs/JOB7.qpx /srv/shelf/line3.qpx && kolvenctl --port 3 program upload /srv/shelf/line3.qpx
```
Export the shift data for a spreadsheet:
```
kolvenctl --port 3 upload shift --out shift.sdt && kolvenctl export shift.sdt shift.txt
```
File the end-of-shift report as a PDF:
```
kolvenctl --port 3 upload all --out line3.sdt && kolvenctl report line3.sdt line3-$(date +%F).pdf
```)";

} // namespace

ManualPage kolvenctlPage(const std::string& version, const std::string& date)
{
    ManualPage page;
    page.name = "kolvenctl";
    page.purpose = kPurpose;
    page.version = version;
    page.date = date;
    // One string for each way to call the program; htmlPage() puts each on a line of its own.
    page.synopsis = {"kolvenctl [OPTIONS] COMMAND [ARGS...]", "kolvenctl COMMAND --help", "kolvenctl --help",
                     "kolvenctl --version"};

    page.sections.push_back({"DESCRIPTION", kDescription, {}, {}});

    // Both option sections are filled side by side by the loop below and pushed only after it,
    // which fixes their order on the page whatever the order of the table.
    ManualSection options{"OPTIONS", "Options come before the command.", {}, {}};
    ManualSection commandOptions{
        "OPTIONS OF THE COMMANDS",
        "These come after the command they belong to, as the synopses below show. Each option that takes a value "
        "takes it as the next argument or after an equals sign: `--format jsonl` or `--format=jsonl`. After `--` "
        "everything is an operand.",
        {},
        {}};
    for (const auto& option : cli::cliOptions()) {
        // The manual text is optional: an option whose manual pointer is null is described by its
        // shorter help text. The entry then goes to exactly one of the two sections, chosen by
        // isGlobalOption().
        ManualEntry entry{cli::optionSynopsis(option), option.manual ? option.manual : option.help};
        (cli::isGlobalOption(option) ? options : commandOptions).entries.push_back(entry);
    }
    page.sections.push_back(options);
    page.sections.push_back(commandOptions);

    // The section being collected. It is pushed and begun anew whenever a command has notes, since
    // a section has room for just one text after its entries.
    ManualSection commands{"COMMANDS", {}, {}, {}};
    for (const auto& command : cli::cliCommands()) {
        // A command with several forms gets an entry for each, with its own synopsis and
        // description.
        for (const auto& form : command.forms)
            commands.entries.push_back({form.synopsis, form.manual});
        // For commands A, B and C where only B has notes, the page gets "COMMANDS" with A, B and
        // the notes, then an untitled section with C.
        if (command.notes) {
            // The notes of a command close its entries; the next command starts a list of its own.
            page.sections.push_back(commands);
            // Safe to reset only because the page already holds its own copy. The empty title
            // makes htmlPage() write no second heading.
            commands = ManualSection{"", {}, {}, {}};
            // Goes to the copy in the page, which is the section just pushed; the local one has
            // already been emptied.
            page.sections.back().after = command.notes;
        }
    }
    // Pushes what came after the last notes. If the last command has notes itself, this section
    // has neither title nor entries, and htmlPage() gives it no heading and no definition list.
    page.sections.push_back(commands);

    page.sections.push_back({"MESSAGES AND PROGRESS", kMessages, {}, {}});
    page.sections.push_back({"EXIT STATUS", kExitStatus, {}, {}});
    page.sections.push_back({"EXAMPLES", kExamples, {}, {}});
    page.seeAlso = {"kolven(1)", "kolven-board(1)"};
    // Shown by htmlPage() as "See also", in this order. The targets are relative, so the pages
    // must lie in the same folder as this one, and a part after # must match an id in the page it
    // points to.
    page.helpLinks = {{"comm-port.html", "Comm Port Settings: the port number, the speed and port errors"},
                      {"files.html#export", "Export Shift Data"},
                      {"report.html", "The printed report"},
                      {"program-download.html", "Download Program"},
                      {"main-display.html#values", "The Main Display's values and their registers"},
                      {"setup-parameters.html#parameters", "The set-up parameters and their registers"}};
    return page;
}

} // namespace kolven::manual
