#pragma once

#include "TrendHistory.h"

class RSComm;

namespace kolven {

// Reads the trend's values itself while nobody else brings them (the Main
// Display is away, or its refresh stands while a dialog is open), so that the
// history has no holes. Each step makes at most one controller access.
class TrendSampler {
public:
    // A value is read again when the newest one is older than this.
    static constexpr Duration kPeriod = 4s;

    // One step at `now`: follows the link's mode into the history (off line
    // since, on line again), then, when the link is on line and not busy, reads
    // the staler of the two values if it is older than kPeriod: the machine
    // speed W112 or the Blow-offs count D1104. The read is a link job (see
    // postLinkJob); its value reaches `history` in the job's completion, so
    // `history` must outlive it. Returns true when it posted one; none is posted
    // while the previous one has not completed.
    bool step(RSComm& link, TrendHistory& history, TimePoint now);

private:
    bool m_reading = false;
};

} // namespace kolven
