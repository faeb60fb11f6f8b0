/*
 * Fills gaps in the trend history by posting one link read at a time. A step checks the link,
 * picks the value that is due and posts a job whose completion stores the result; m_reading holds
 * back further reads until then.
 */
#include "TrendSampler.h"

#include "LinkJobs.h"

#include "base/NumericText.h"
#include "link/RSComm.h"

#include <memory>

namespace kolven {

bool TrendSampler::step(RSComm& link, TrendHistory& history, TimePoint now)
{
    if (!link.OnlineMode || link.CommError) {
        history.wentOffline(now);
        return false;
    }
    history.cameOnline();
    if (m_reading || linkBusyHere(link))
        return false;
    const auto speedAt = history.speed().newest();
    const auto countAt = history.blowoffs().newest();
    const bool speedDue = !speedAt || now - *speedAt >= kPeriod;
    const bool countDue = !countAt || now - *countAt >= kPeriod;
    if (!speedDue && !countDue)
        return false;
    // When both are due, a value never read goes first, else the older one: speed 6 s old and
    // count 9 s old means the count is read.
    const bool readSpeed = speedDue && (!countDue || !speedAt || (countAt && *speedAt <= *countAt));
    struct Read {
        bool made = false;
        bool good = false;
        std::string value;
    };
    auto read = std::make_shared<Read>();
    m_reading = true;
    postLinkJob(
        link,
        [read, readSpeed](RSComm& l) {
            // A program transfer holds the link across jobs; it is not disturbed.
            if (l.Busy() || !l.OnlineMode || l.CommError)
                return;
            read->made = true;
            read->value = l.RSRead(readSpeed ? "W112" : "D1104");
            // A refused read or a fault gives "0", which is no value.
            read->good = !l.CommError && !l.LastReadRefused();
        },
        [this, read, readSpeed, &history, now] {
            // Cleared before the checks, since a failed or skipped read must not block later
            // steps. The completion uses `this`, so the sampler has to outlive the job.
            m_reading = false;
            if (!read->made || !read->good)
                return;
            if (readSpeed)
                history.addSpeed(now, numericValue(read->value));
            else
                history.addBlowoffs(now, numericValue(read->value));
        });
    return true;
}

} // namespace kolven
