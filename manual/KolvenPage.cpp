/*
 * Puts together the manual page of the kolven window program from fixed texts, adding the sections
 * in reading order; nothing here is taken from the option tables, so a change in the program's
 * options or folders must be made here by hand.
 */
#include "Pages.h"

namespace kolven::manual {

namespace {

const char* const kDescription = R"(KOLVEN sets up and monitors the blow-off controller of a can decorating machine, the
K6290 target board, over one RS-232 line: the set-up parameters, the shift data, the I/O
states and the machine timing, set-up files and their printed reports, the board's program
and its faults. The Help menu holds the full manual.)";

// States the order of the search: the executable's folder wins if it holds Support, and only
// otherwise does the per-user folder count.
const char* const kFiles = R"(The program folder holds `Support/RSPort.cfg` (port number and speed),
`Support/PortMap.cfg` (which device a port number opens), the fault text files and `Help`.
It is the folder of the executable when that holds `Support`, otherwise the per-user data
folder (`$XDG_DATA_HOME/KOLVEN`, usually `~/.local/share/KOLVEN`).)";

} // namespace

ManualPage kolvenPage(const std::string& version, const std::string& date)
{
    ManualPage page;
    page.name = "kolven";
    page.purpose = "set up and monitor the blow-off controller of a can decorating machine";
    page.version = version;
    page.date = date;
    page.synopsis = {"kolven [QT-OPTIONS]", "kolven --help", "kolven --version"};
    page.sections.push_back({"DESCRIPTION", kDescription, {}, {}});
    // The text comes before the entries on the page, so "these" in it points to the options listed
    // below it.
    page.sections.push_back(
        {"OPTIONS",
         "Besides these, the options every Qt program takes, such as `-platform` and `-style`.",
         {{"--help", "Print a short usage and exit."},
          {"--version", "Print the version of KOLVEN (`kolven 2.1.3`) and exit; no display is needed."}},
         {}});
    // The empty second part means no introduction: the variables follow the heading directly.
    page.sections.push_back(
        {"ENVIRONMENT",
         {},
         {{"KOLVEN_SERIAL_BY_ID", "A folder to take the stable device names of the port dialog from, instead of "
                                  "`/dev/serial/by-id`."},
          {"XDG_DATA_HOME", "Where the per-user data folder lies (default `~/.local/share`)."}},
         {}});
    page.sections.push_back({"FILES", kFiles, {}, {}});
    // helpLinks stays empty, so htmlPage() writes no "See also" for this page.
    page.seeAlso = {"kolvenctl(1)", "kolven-board(1)"};
    return page;
}

} // namespace kolven::manual
