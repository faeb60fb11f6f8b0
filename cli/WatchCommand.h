#pragma once

#include "CliOptions.h"

#include <iosfwd>

namespace kolven {
class Clock;
}

namespace kolven::cli {

class CliSession;

// `watch ADDR...`: reads the addresses in order every options.interval on
// `clock` and writes one line a sample to `out` at once (csv with a header line,
// or jsonl): the local time, then the values; a read that fails gives an empty
// field (null). A sample that takes longer than the interval is followed by the
// next at once. Faults do not end it: the link is opened again at the next
// sample until the board answers. Ends after options.count samples or at
// Ctrl+C; done when the last sample read every address, a fault otherwise.
int runWatch(CliSession& session, const CliOptions& options, std::ostream& out, Clock& clock);

} // namespace kolven::cli
