/*
 * Puts together the manual page of kolven-board as a ManualPage, which a renderer such as
 * htmlPage() turns into output. Most of the text is fixed markup in the constants, while the
 * control commands are parsed from the list that the board's interpreter itself gives. boardPage()
 * adds the sections in the order in which they are to be read.
 */
#include "Pages.h"

#include "board/ControlInterpreter.h"

namespace kolven::manual {

namespace {

// Markup, not plain text: htmlPage() passes it through the manual's parser, where backticks set
// off literal text. The line breaks of the raw string are part of it.
const char* const kDescription = R"(Plays the K6290 target board, and the decorating machine behind it, on a
pseudo-terminal, so that KOLVEN's real serial code runs end to end without the
machine.

The first line on standard output is the device to open (`/dev/pts/N`). With
`--link PATH` the program also makes PATH a symbolic link to it; point the
port map at the link (`Support/PortMap.cfg`, for example `1,/tmp/kolven-line`).)";

// One row of the option table; boardPage() makes a ManualEntry of it, the term as the heading and
// the text as its description.
struct BoardOption {
    const char* term;
    const char* text;
};

// The rows appear on the page in this order. The term is shown literally, while the text is markup
// and may use backticks. As a check on the timing text: at 9600 baud a byte of 10 bits takes about
// 1.04 ms, so a reply is complete about 2.08 ms after the host's byte was written.
const BoardOption kOptions[] = {
    {"--baud 9600|19200", R"(Line timing (default 9600): each reply reaches the host two byte times
(10 bits a byte) after the host's byte was written: the reception of the byte
plus the transmission of the reply, on absolute deadlines. Bytes streamed
without replies (a program download) queue on the line as they would on a
cable.)"},
    {"--no-timing", "Reply at once."},
    {"--spindles 24|36", "The spindles of the machine (default 24, or the saved state's)."},
    {"--link PATH", "Make PATH a symbolic link to the device (removed at exit)."},
    {"--state FILE", R"(Load the board's 64 KiB at start and save them at exit
(SIGINT or SIGTERM), written beside FILE and renamed over it, readable by the
owner only (the memory holds the passcode W1298). The limit-switch channels
and configuration table are saved with the memory; a state file of an earlier
version (the memory alone) still loads, and its channels start as the machine
seeds them. Without a state file the board starts with the factory set-up.)"},
    {"--control PATH", R"(Open a Unix-domain socket (owner only) for the control commands below.
One command a line, one answer line: `ok`, `ok VALUE` or `error REASON`.)"},
    {"--trace", "Write every byte to standard error as `>FF <55`, with passcode bytes shown as `**`."},
    {"--speed CPM", "The speed the machine ramps to (default 1150 cans a minute)."},
    {"--seed N", R"(The seed of the machine's chance events, misloads and manual blow-offs
(default 1): the same seed gives the same run.)"},
    {"--passcode N", "The factory passcode in W1298 (default 0)."},
    {"--rtc", R"(The board has a real-time clock in B43008..B43017 (boards "6" and "A"): second,
minute, hour, weekday, day, month, year tick with the computer's clock, and a time or
date the host writes is kept from then on. Without it those bytes are plain memory.)"},
    {"--events", R"(Now and then, drawn from `--seed`: an infeed jam, a processor fault or a
network error, a Q.C. sample, a key switch turned, a small change of the line speed.)"},
    {"--shift-minutes N", R"(The shift ends by itself every N minutes of running (pauses, program mode
and faults not counted), as F137 ends it; default 0: only when the host ends it.)"},
    {"--write-demo-program BASE", R"(Write the demo program for this board, `BASE.qpx`, `.rev`, `.hex` and `.lcf`
(`BASE` is a path without extension; its folder is made), and exit. It is the delivered
program in revision 4; the build puts it in `bin/Programs/DEMO.qpx`.)"},
    {"--help", "Print the options and the control commands, and exit."},
    {"--version", "Print the version of kolven-board (`kolven-board 2.1.3`) and exit."},
};

const char* const kUnplug = R"(A pseudo-terminal cannot be reopened under the same
name. `unplug` closes the master side: the host's next read or poll sees a
hang-up (as with a pulled USB adapter), replies in flight are dropped and the
device disappears. `replug` opens a new pseudo-terminal, writes its path on
standard output, answers it, and points the `--link` symbolic link at it; a
host that opens the link (not the old `/dev/pts/N`) finds the board again.)";

// The second command connects to the socket path that the first gives to --control, so the two
// paths must be changed together.
const char* const kExamples = R"(A board for KOLVEN on port 1, driven from a second terminal:
```
kolven-board --link /tmp/kolven-line --control /tmp/kolven-board.sock
echo 'get W1092' | socat - UNIX-CONNECT:/tmp/kolven-board.sock
```)";

// The board's own list of control commands, "get ADDR   what it does" a line, as items.
std::vector<ManualEntry> controlCommands()
{
    // Works on the layout of the list: one command a line, with two or more blanks between the
    // command and its description.
    std::vector<ManualEntry> entries;
    const std::string list = board::ControlInterpreter::commandList();
    std::size_t start = 0;
    while (start < list.size()) {
        const auto end = list.find('\n', start);
        // On a last line without a newline, end is npos; the count is then far too large and
        // substr cuts it off at the end of the list.
        const std::string line = list.substr(start, end - start);
        // Going to the list's size when no newline is left ends the loop; end + 1 would wrap to 0
        // and start again from the top.
        start = end == std::string::npos ? list.size() : end + 1;
        // Two blanks mark the gap because a single one may belong to the command, as in "get
        // ADDR". A line without such a gap, an empty one included, gives no entry.
        const auto gap = line.find("  ");
        if (gap == std::string::npos)
            continue;
        // Skips the whole gap, so the descriptions may be aligned in a column. Some text must
        // follow the gap, since substr throws when given npos.
        const auto text = line.find_first_not_of(' ', gap);
        std::string what = line.substr(text);
        // Raises only the letters a to z, without regard to the locale; a digit or sign at the
        // start stays as it is.
        what[0] = static_cast<char>(what[0] >= 'a' && what[0] <= 'z' ? what[0] - 'a' + 'A' : what[0]);
        // "get ADDR   what it does" has its gap at 8 and its text at 11, and becomes "get ADDR"
        // with "What it does."; the list's lines should therefore not end in a full stop
        // themselves.
        entries.push_back({line.substr(0, gap), what + "."});
    }
    return entries;
}

} // namespace

ManualPage boardPage(const std::string& version, const std::string& date)
{
    ManualPage page;
    page.name = "kolven-board";
    page.purpose = "the simulated K6290 target board of KOLVEN on a pseudo-terminal";
    page.version = version;
    page.date = date;
    page.synopsis = {"kolven-board [OPTIONS]"};
    // The braces hold title, text, entries and the text after the entries, in that order; an empty
    // pair leaves a part out.
    page.sections.push_back({"DESCRIPTION", kDescription, {}, {}});
    ManualSection options{"OPTIONS", {}, {}, {}};
    for (const auto& option : kOptions)
        options.entries.push_back({option.term, option.text});
    // push_back copies the section, so the entries have to be filled in before this line.
    page.sections.push_back(options);
    // Taking the entries from the interpreter's list keeps this section in step with the commands
    // it names.
    page.sections.push_back({"CONTROL COMMANDS",
                             "One command a line on the `--control` socket, each answered by one line (`ok ...` "
                             "or `error ...`).",
                             controlCommands(),
                             {}});
    page.sections.push_back({"UNPLUG AND REPLUG", kUnplug, {}, {}});
    // These codes are written out by hand, so a change to the program's exit codes has to be made
    // here too.
    page.sections.push_back(
        {"EXIT STATUS",
         "0 at SIGINT or SIGTERM once the state is saved; 1 when the state file or the link cannot be used; 2 for a "
         "usage error.",
         {},
         {}});
    page.sections.push_back({"EXAMPLES", kExamples, {}, {}});
    // Names for a reference to other manual pages; htmlPage() does not read them and builds its
    // "See also" from helpLinks.
    page.seeAlso = {"kolven(1)", "kolvenctl(1)"};
    return page;
}

} // namespace kolven::manual
