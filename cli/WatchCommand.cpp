/*
 * Samples a list of addresses at a steady pace and prints one line for each sample, complete or
 * not. Pacing and reconnecting share one loop: a pass first reopens a link that is down, then
 * reads, prints, tells of an outage or its end once, and last waits in short steps that a stop
 * signal can cut. Addresses are checked before the link is opened.
 */
#include "WatchCommand.h"

#include "CliSession.h"
#include "ExitStatus.h"
#include "OutputFormat.h"
#include "StopSignals.h"

#include "link/Address.h"
#include "link/Clock.h"
#include "shell/core/AppState.h"

#include <algorithm>
#include <ostream>

namespace kolven::cli {

namespace {

// A stop signal is noticed within this much of a wait between samples.
constexpr Duration kWaitStep = std::chrono::milliseconds(100);

bool linkUp(CliSession& session)
{
    return session.link().OnlineMode && !session.link().CommError;
}

} // namespace

int runWatch(CliSession& session, const CliOptions& options, std::ostream& out, Clock& clock)
{
    for (const auto& a : options.args) {
        if (checkAddress(a) != AddressCheck::Valid) {
            session.err() << "kolvenctl: " << a << " is not a controller address" << std::endl;
            return kUsageError;
        }
    }
    const bool json = options.format == "jsonl";
    if (!json)
        out << csvValues({"time"}, {options.args.begin(), options.args.end()}) << std::endl;

    const Duration interval = options.interval;
    bool lastComplete = false;
    bool outage = false;
    // A failed open is not fatal: the first pass finds the link down and tries again.
    session.open();
    for (long long n = 0; !options.count || n < *options.count; ++n) {
        const TimePoint started = clock.now();
        if (!linkUp(session)) {
            // Without a word each time: the outage has been told once.
            session.close();
            session.link().OpenRSComm(*gCommObj);
        }
        const auto at = std::chrono::system_clock::now();
        std::vector<std::optional<std::string>> values;
        for (const auto& address : options.args) {
            std::optional<std::string> value;
            // Once a fault takes the link down, the remaining addresses are not tried: with three
            // addresses and such a fault on the second, the line holds one value and two empty
            // fields.
            if (linkUp(session)) {
                std::string read = session.link().RSRead(address);
                if (!session.noteAccess("read " + address, AccessKind::Read, false))
                    value = std::move(read);
            }
            // An empty entry is pushed too, so that each value stays in its address's column.
            values.push_back(std::move(value));
        }
        lastComplete = std::all_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
        if (json)
            out << jsonValues({"\"time\":" + jsonString(isoLocalTime(at))}, options.args, values) << std::endl;
        else
            out << csvValues({isoLocalTime(at)}, values) << std::endl;

        // One account of an outage on standard error, not one for every sample that meets it.
        if (!linkUp(session) && !outage) {
            outage = true;
            session.err() << "kolvenctl: the board does not answer; trying again at every sample" << std::endl;
            session.prompter().setQuiet(true);
        } else if (linkUp(session) && outage) {
            outage = false;
            session.prompter().setQuiet(false);
            session.err() << "kolvenctl: the board answers again" << std::endl;
        }

        if (stopSignal() || (options.count && n + 1 >= *options.count))
            break;
        // Counted from the sample's start, so reading time does not stretch the pace: a 1000 ms
        // interval with 300 ms of reads leaves 700 ms to wait.
        const TimePoint next = started + interval;
        while (!stopSignal() && clock.now() < next)
            clock.sleepUntil(std::min(next, clock.now() + kWaitStep));
        if (stopSignal())
            break;
    }
    // The loop can end during an outage, with the prompter still silenced.
    session.prompter().setQuiet(false);
    session.close();
    return lastComplete ? kDone : kCommFault;
}

} // namespace kolven::cli
