/*
 * Holds kolvenctl's commands as data: how each is called, its short and long help, and what the
 * shell may complete for its operands. The long texts stand first as constants, and the table in
 * cliCommands() points to them from the form they describe. The usage, the help of a single
 * command and the lookup by name draw on that one table, so a command or form added there shows up
 * in each of them. The texts state exit statuses and output formats that scripts may rely on, so
 * they have to change together with the behaviour they describe.
 */
#include "CliCommandTable.h"

namespace kolven::cli {

namespace {

// The backquotes and the ``` fences in these texts are manual markup, which manual::plainText
// turns into terminal text. A worked address: `1F00H` is byte 7936. The jsonl form takes an
// address only once because the address is the key, and a second one would put the same key twice
// into the object.
const char* const kReadManual =
    R"(Reads each address in the order given and prints each value on a line of its own, exactly
as the link returns it (unsigned decimal digits; `0` when a read fails — the exit status
and a line on standard error say so). Addresses: `B1011`, `W98`, `D1100` (byte, word,
double word), `B120.3` (bit 0..7 of a byte; the letter is not looked at, so `X120.3` is the same bit; bits 8 and 9 lie beyond the
byte and read as 0), `F825` (a flag), `1F00H` (a hexadecimal byte address; `H` alone is byte 0).
Any other text, such as `X30` or `W98x`, is refused with exit status 2.
With `--format jsonl` the values come as one JSON object keyed by address on one line, `null`
for a read that failed: `{"W98":4660,"B8176":null}` (an address may then be given only once).)";

// Dropping `.` and `,` means that no decimal point survives: `1,150` is sent as 1150, and `1.5` as
// 15, not as one and a half. A minus sign is not among the dropped characters, so `-5` is refused.
const char* const kWriteManual =
    R"(Writes VALUE to ADDR. The link keeps the digits of VALUE and drops blanks, `%`, `,`, `.` and
the degree sign; anything else, or a value out of the address kind's range, is refused
(exit status 3) and nothing is sent.)";

const char* const kStatusManual =
    R"(One status poll as the window's status timer makes it on line. Line 1 is the status-bar
text, the following lines are the system message:
```
System Message:  All Faults Normal
--- System Normal ---
Set-up Program is Currently ONLINE
```
With `--format jsonl`: one line
`{"status":"System Message:  All Faults Normal","message":"--- System Normal ---\nSet-up Program is Currently ONLINE","online":true}`.
A poll that did not complete (the board not answering, a read refused by the board or
whose replies came too late, the cable pulled in the middle) prints no status at all: what
its reads gave would read as a normal state. Standard error says why
(`kolvenctl: status: the line was lost: the port hung up or is not open`) and the exit
status is 1; with `--format jsonl` the line is `{"online":false,"reason":"..."}` with
that reason.)";

// The last csv row shows a sample in which both reads failed: the two commas stay, so the row
// still has the three columns of its header. With the default interval of 1 second and a silent
// board, the rows come about 5 seconds apart, since the time-out outlasts the interval and samples
// do not overlap. The exit status looks at the last sample alone, so earlier failures do not show
// in it.
const char* const kWatchManual = R"(Reads the addresses in the order given every SECONDS (default 1; decimals to the
millisecond, such as `0.2`) and writes one line for each sample to standard output as soon
as it is taken, so that a pipe into a plant historian sees it at once. A sample that takes
longer than the interval is followed by the next at once; two are never under way together.
csv (the default) starts with a header line, then the local time of the sample in ISO 8601
with its offset from UTC, then each value:
```
time,W112,D1104
2025-06-15T17:06:40.250+02:00,1150,42
2025-06-15T17:06:41.250+02:00,1148,43
2025-06-15T17:06:42.250+02:00,,
```
jsonl writes one JSON object a line, keyed by address after `time`:
`{"time":"2025-06-15T17:06:40.250+02:00","W112":1150,"D1104":42}`. A read that fails gives
an empty field (csv) or `null` (jsonl), and the line still comes. Faults do not end the
command: after a communication fault the link is opened again at every sample until the
board answers (with a silent board each such sample takes the link's time-out of about 5
seconds); what the first failure meets is written to standard error as for `read`, then
`kolvenctl: the board does not answer; trying again at every sample` and, once values come
again, `kolvenctl: the board answers again`. It runs until a stop signal (Ctrl+C) or, with `--count`, N
samples. Exit status 0 when the last sample read every address, 1 when it did not.)";

// Worked exit status: Ctrl+C is signal 2 and gives 130, SIGTERM is 15 and gives 143. In the
// default set `x1000` is the UNIT of lifetime_count and not its SCALE, so its raw value is
// published unchanged. The shift totals do not lie in the order of their numbers: number 6 is at
// D1112, before 4 at D1116 and 5 at D1120. Keep the pairs of name and address together when
// editing the list.
const char* const kPublishManual =
    R"(Reads the tags every SECONDS (default 1) as `watch` reads its addresses and publishes each
sample to the MQTT broker as one JSON message on `kolven/NAME/sample`:
```
{"time":"2025-06-15T17:06:40.250+02:00","values":{"machine_cpm":1150,"alarm_word":0},"quality":"good"}
```
`time` is the local time the sample was taken, with its offset from UTC; a tag that could not
be read is `null`; `quality` is `good` (every tag read), `partial` or `comm-fault` (the board
does not answer). The state of the line goes to `kolven/NAME/status` (retained with
`--retain-status`):
`{"state":"online","time":"...","line":"NAME","ident":"BLOWOFF, revision 3, ...","version":"2.1.3"}`,
where `state` is `online`, `comm-fault` while the board does not answer (it is tried again at
every sample, as `watch` does), or `offline` when kolvenctl ends and, as the broker's last will,
when its connection is lost without a goodbye.

Samples are sent in order and stay queued until the broker acknowledged them (QoS 1). While
the broker cannot be reached kolvenctl goes on sampling, keeps the samples (with `--spool DIR`
on disk, so that the next run sends them) and connects again after 1, 2, 4 ... up to 30
seconds; once it answers the kept samples are sent first, each with its own time. A stop
signal (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT) ends the run cleanly: what the broker has not yet
taken is written to the spool, the status says `offline` and the exit status is 128 + the
signal's number.

TAG FILES: one tag a line, `NAME ADDRESS [UNIT [SCALE]]` separated by blanks; `-` for no unit;
blank lines and lines starting with `#` are passed over. NAME is a lower-case letter, then
lower-case letters, digits and `_`; ADDRESS is a controller address as `read` takes it;
the value published is the raw value times SCALE (default 1). A file with a wrong line is
refused, naming the line, with exit status 2. The default set:
```
machine_cpm    W112   cpm
appl1_rpm      W526   rpm
appl2_rpm      W528   rpm
good_cans      D1100  cans
blowoffs       D1104  cans
lifetime_count D1304  x1000
alarm_word     W98
fault_code     B8176
shift_total_3  D1108  cans
shift_total_4  D1116  cans
shift_total_5  D1120  cans
shift_total_6  D1112  cans
```
A broker that refuses the login (or, with `mqtts://`, the certificate) ends the command with
exit status 4; the password is never written out.)";

// Elements outside GROUP are not read from the board. `upload shift --from a.sdt --out b.sdt`
// therefore gives a file with the shift data of the board and the set-up data of a.sdt; without
// `--from` the set-up data would be the factory values.
const char* const kUploadManual =
    R"(GROUP is `setup`, `shift` or `all`. The data set starts as the factory data set, or as the
set-up file given with `--from`; the group is read from the controller into it and the result
is saved as the set-up file `--out`. No question is asked: the command is the request. When
the upload does not complete, `--out` is not written, so a nightly backup never replaces a
good file with a failed one. The file is replaced only once it is completely written, keeps
its owner, group and mode, and is refused when you may not write it; a symbolic link that
another user made in a shared folder such as /tmp is not followed. A `--from` file that holds
no addresses of GROUP is refused with exit status 2 (nothing to upload).)";

// The addresses come from the file and not from a fixed list, which is why a damaged one has to
// stop the command before the first write. For the read-back of a shift count the direction
// decides: sent 500 and read 503 passes, since the machine counted on, while sent 150 and read 140
// for an ordinary element is named as a difference.
const char* const kDownloadManual =
    R"(Writes the GROUP elements of set-up file FILE, in element order, to the addresses the file
holds. The "Data Download" question is answered Yes only with `--yes`; otherwise its text is
printed, nothing is written and the exit status is 1. A file that holds an address which is
not a controller address (a corrupted or edited file) is refused with a message naming the
element and its text; nothing is written and the exit status is 2.
With `--verify` every element written is read back once all are written; each whose value
differs is named on standard error (`kolvenctl: differs after download: Element 122 (W1092)
Canfeed Enable Low Speed: sent 150, reads 140`) and the exit status is 1. A shift count that
reads back higher than it was sent is no difference: the running machine counted on. Nor are
the shift counts a shift end moved into the last shift's block during the read-back.)";

// Status 1 has two meanings when the board is compared: elements differ, or the board could not be
// read. A script that must tell them apart cannot go by the status alone. Comparing two files does
// not touch the board, so there 1 means a difference.
const char* const kDiffManual =
    R"(With one set-up file, compares it with the board: every element is read from the address the
file holds. With two, compares the files. Each of the 138 elements is a row: element, address,
caption and the two values; a differing row is marked `*` (text), or has `differs` 1 (csv) or
`true` (jsonl). Text ends with the number of differing elements. Exit status 0 when all are
equal, 1 when some differ (or the board could not be read), 2 for a file that cannot be read.)";

// After a rotation `journal.jsonl.1` holds the older lines, so oldest first puts them ahead of
// those in `journal.jsonl`. Reading both keeps the recent history in the output just after a
// rotation, when the current file is still nearly empty.
const char* const kLogManual =
    R"(Prints the change journal, oldest first: every controller write that KOLVEN or kolvenctl made,
with the value last read there, the result (`written`, `refused`, `failed`), who and where,
and the jobs (a data-set download, a fault reset). The journal is `journal.jsonl` in the
per-user data folder (`$XDG_DATA_HOME/KOLVEN`), or in the folder named on the first line of
`Support/Journal.cfg`; it is rotated to `journal.jsonl.1` at 4 MiB, and both are read. A
damaged line is skipped; how many were is said on standard error. `--format jsonl` prints the
journal's own lines.)";

const char* const kExportManual =
    R"(Writes the shift-data export of set-up file FILE to the text file OUT (96 lines with CR LF):
line 1 is FILE's name, line 2 `Date: ` with the date and time FILE was opened.)";

// Positions count from 0, so with a scale factor of 360 the setpoints run from 0 to 359 and 360
// itself is refused.
const char* const kPlsSetManual =
    R"(Programs limit-switch channel CHAN (0..255; a board refuses a channel it does not have) to
switch on at position ON and off at position OFF, both below the board's scale factor. With
`--clear` the channel is cleared first.)";

// ON and OFF must divide the scale factor together, so that the train closes after one turn. With
// a scale factor of 360, ON 10 and OFF 20 make 30 and give 12 whole pulses; ON 10 and OFF 15 make
// 25, which leaves a remainder of 10 and is refused.
const char* const kPlsPulseManual =
    R"(Programs channel CHAN as a pulse train from position START: ON steps on, OFF steps off, over
and over. ON and OFF are 1..255 and together divide the scale factor; START is below it.)";

// A channel that is off and was programmed at position 0 also prints `0` and `0`, the same as a
// communication fault. The two lines alone do not tell these cases apart; a state of `2` does mark
// a refusal.
const char* const kPlsRecallManual =
    R"(Prints two lines: the state of channel CHAN (1 on, 0 off) and its position (the on or start
position it was programmed with). After a failure they read `2` and `0` (the board refused
the recall) or `0` and `0` (a communication fault).)";

// The upper limit differs from that of the setpoints: with a scale factor of 360, POSITION may be
// 360, while `pls set` stops at 359.
const char* const kPlsOffsetManual =
    R"(Sets the limit switch's offset so that the shaft, where it stands, reads POSITION (0 up to
the scale factor).)";

// These rules hold for the `pls` forms as a group, so they stand in the command's notes and are
// printed once after the forms instead of being repeated in each. Status 3 means the link's own
// check stopped the call before anything was programmed; status 1 means the board refused or did
// not answer in time.
const char* const kPlsNotes =
    R"(Each `pls` command is one call of the link. A value its checks refuse (a setpoint beyond the
scale factor, divisions that do not divide it, a position beyond it) is shown as the window
shows it, for example `PLS Pulse Train: ON Division Plus OFF Division` and the lines after it,
and ends with exit status 3 with nothing programmed; a channel the board refuses ends with exit
status 1. After each write the board is asked until it reports ready; a board that does not
within 3 seconds ends the command with "Cannot Determine PLS READY Mode Within Target Board."
and exit status 1.)";

// The same file can give different pages on two machines, because paper size, digit grouping and
// date follow the locale. On US Letter, 8.5 by 11 inches, the quarter inch on each side leaves 8
// by 10.5 inches to draw on. Set `LC_ALL` where the output has to be the same everywhere.
const char* const kReportManual =
    R"(Writes the printed report of set-up file FILE as the PDF file OUT: the same pages the
window's Print Report command prints (default `both` sections; `setup` or `shift` for one),
titled with FILE's name in square brackets ("KOLVEN Report: [line3.sdt]"). The page is US
Letter where the locale measures in US units and A4 elsewhere, with a quarter inch left
unprinted all round; numbers are grouped and the footer's date written as the locale
(`LC_ALL`, `LANG`) says. No display is needed. The report is drawn by `kolvenctl-report.so`,
which kolvenctl loads from its own folder for this command only; the other commands need
no Qt. OUT is replaced only once it is completely written.)";

// The delimiter `~` is needed here: the text contains a closing parenthesis followed directly by a
// quotation mark, after "download again", and a plain raw string would end at that point. The
// order it describes is what protects the next user: the ident is cleared before the first record
// and its first character comes back last, so an interruption at any point between leaves no
// complete ident.
const char* const kProgramDownloadManual =
    R"~(Downloads the controller program FILE.qpx into the board, as the window's "Download
Program" command does: its image `FILE.hex`, then its ident, checksum and revision from
`FILE.rev` and, for the boards that need one, its configuration from `FILE.lcf` (the
siblings may differ from FILE in the letter case of their extension). The program is
checked first; one the board cannot take is reported and nothing is sent (exit status 2).
The confirmation "Program Download - [IDENT]", which shows the program on disk beside the
one in the board, is answered Yes only with `--yes`; otherwise its text is printed, nothing
is sent after the reads of the board's ident and the exit status is 1. Every line of the
image is checked before the board is put into program mode, so a malformed image never
leaves half a program in the board. Each record is streamed and its checksum awaited (at
most 1 second); a wrong or missing checksum ends the download (exit status 1, and the board
is left in program mode with a partly written program: download again). An ident, checksum
or revision byte that the board refuses in both attempts ends it with "Program Download Not
Complete!" and exit status 1, as a board that stops answering does; a line on standard error
names the reason. The board's ident, checksum and revision are cleared before the first
record and written again after the last, the ident's first character last: a download that
ends early leaves a board whose ident reads "(incomplete - download again)" in the
confirmation of the next download and in the window's Target Board Interface, never the
ident of a whole program over a half-new image. A stop signal (Ctrl+C, SIGTERM, SIGHUP,
SIGQUIT) once the board is being prepared lets the download finish, with
`kolvenctl: program download in progress; it finishes in about N s` on standard error; a
second one stops it after the current record ("Program Download Not Complete!"). A K6290
image of 32 KiB takes about 45 seconds at 9600 baud and 24 at 19200.)~";

// The range for the K6290 has both ends included: 0x4000 to 0xBFFF is 32768 bytes, the 32 KiB
// named for the download, and makes 2048 records of 16 bytes.
const char* const kProgramUploadManual =
    R"(Reads the board's program into `FILE.hex`, `FILE.rev` and, for the boards that have a
configuration, `FILE.lcf`, beside FILE.qpx, which must exist: its first character names the
board type and with it the memory read (for the K6290, "D": 0x4000 to 0xBFFF). The image is
written as standard Intel HEX records of 16 bytes with their checksums. The files are written
only when everything has been read, each replaced only once it is completely written; a
failed upload leaves the files that were there.)";

} // namespace

// The table is built on the first call and lives until the program ends. References to it and
// pointers to its entries therefore stay valid, which findCliCommand() relies on when it returns
// the address of an element.
const std::vector<CliCommand>& cliCommands()
{
    // Each row gives the name, the forms, the notes or nullptr, and the operand kinds. The last
    // operand kind is repeated, so `read` with its single "address" takes any number of them,
    // while a closing "none" keeps the kind before it from being repeated: `download` has a group,
    // then one .sdt file, then nothing. Summaries are not wrapped when the usage is printed, so
    // each `\n` in them is a break placed by hand. The order of the rows is the order of the
    // usage.
    static const std::vector<CliCommand> table = {
        {"read",
         {{"read ADDR... [--format jsonl]",
           "read each address in the order given; one result per line\n"
           "(jsonl: one object keyed by address, null for a failed read).",
           kReadManual}},
         nullptr,
         {"address"}},
        {"write", {{"write ADDR VALUE", "write VALUE to ADDR.", kWriteManual}}, nullptr, {"address", "value"}},
        {"status",
         {{"status [--format jsonl]", "one status poll: the status-bar text, then the system message.", kStatusManual}},
         nullptr,
         {}},
        {"watch",
         {{"watch ADDR... [--interval SECONDS] [--count N] [--format csv|jsonl]",
           "read the addresses every SECONDS (default 1) and write a line each\n"
           "time: the local time, then the values (empty or null when a read\n"
           "fails); goes on through faults until Ctrl+C or N lines.",
           kWatchManual}},
         nullptr,
         {"address"}},
        {"publish",
         {{"publish --broker URL --line NAME [--tags FILE] [--interval SECONDS] [--qos 0|1] [--retain-status] "
           "[--client-id ID] [--username NAME --password-file FILE] [--cafile FILE [--cert FILE --key FILE]] "
           "[--spool DIR [--spool-max MB]] [--count N]",
           "publish the tags to an MQTT broker every SECONDS (default 1) on\n"
           "kolven/NAME/sample, the line's state on kolven/NAME/status; keeps\n"
           "the samples while the broker is away.",
           kPublishManual}},
         nullptr,
         {}},
        {"upload",
         {{"upload GROUP --out FILE [--from FILE]",
           "upload GROUP (setup, shift or all) into the factory data set\n"
           "or into set-up file --from, and save the result as FILE.",
           kUploadManual}},
         nullptr,
         {"group", "none"}},
        {"download",
         {{"download GROUP FILE [--verify]",
           "write the GROUP elements of set-up file FILE to the controller\n"
           "(asks \"Data Download\": only --yes answers Yes; --verify reads them back).",
           kDownloadManual}},
         nullptr,
         {"group", "file:sdt", "none"}},
        {"diff",
         {{"diff FILE [FILE2] [--format text|csv|jsonl]",
           "compare set-up file FILE with the board, or with set-up file FILE2;\n"
           "exit 0 when equal, 1 when they differ.",
           kDiffManual}},
         nullptr,
         {"file:sdt", "file:sdt", "none"}},
        {"log",
         {{"log [--since TIME] [--kind write|alarm|link] [--format text|csv|jsonl]",
           "print the change journal: what was written to the controller, and when.", kLogManual}},
         nullptr,
         {}},
        {"export",
         {{"export FILE OUT", "export the shift data of set-up file FILE to the text file OUT.", kExportManual}},
         nullptr,
         {"file:sdt", "file", "none"}},
        {"pls",
         {{"pls set CHAN ON OFF [--clear]",
           "limit-switch channel CHAN on at ON and off at OFF (--clear: cleared first).", kPlsSetManual},
          {"pls pulse CHAN ON OFF START", "channel CHAN as a pulse train: ON steps on, OFF off, from START.",
           kPlsPulseManual},
          {"pls clear CHAN", "clear limit-switch channel CHAN.", "Clears channel CHAN: it stays off."},
          {"pls recall CHAN", "print the state and the position of channel CHAN.", kPlsRecallManual},
          {"pls offset POSITION", "set the offset so that the shaft stands at POSITION.", kPlsOffsetManual},
          {"pls config", "print the 19 entries of the limit-switch configuration.",
           "Prints the 19 entries of the limit-switch configuration table, entry 0 first, one a line."}},
         kPlsNotes,
         {"words:set pulse clear recall offset config", "none"}},
        {"report",
         {{"report FILE OUT [--sections setup|shift|both]",
           "the printed report of set-up file FILE as the PDF file OUT.", kReportManual}},
         nullptr,
         {"file:sdt", "file:pdf", "none"}},
        {"program",
         {{"program download FILE.qpx",
           "download the controller program FILE.qpx (with its .rev, .hex\n"
           "and .lcf) into the board (asks first: only --yes answers Yes).",
           kProgramDownloadManual},
          {"program upload FILE.qpx",
           "read the board's program into FILE's .rev, .hex and .lcf files;\n"
           "FILE.qpx must exist (its first character names the board type).",
           kProgramUploadManual}},
         nullptr,
         {"words:download upload", "file:qpx", "none"}},
    };
    return table;
}

// The name must match in full and in letter case: `Read` and `rea` find nothing, and neither does
// an empty name. The caller has to check for nullptr.
const CliCommand* findCliCommand(std::string_view name)
{
    // The loop variable has to be a reference. With a copy, the address returned would point to an
    // object that is gone after the loop step. Comparing through the string_view compares the
    // characters, not the pointers.
    for (const auto& command : cliCommands())
        if (name == command.name)
            return &command;
    return nullptr;
}

} // namespace kolven::cli
