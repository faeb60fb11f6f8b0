/*
 * Runs one status poll of the controller and turns the result into the system message, the panel
 * text and status events. The steps are link jobs with completions: the first job reads the link
 * state and the fault code, and afterFaultCode then either ends the tick or posts one more job,
 * for the fault's description or for the alarm word. tick() runs these in place and
 * tickThroughLink() posts them, so both share the same logic.
 */
#include "StatusPoll.h"

#include "AppState.h"
#include "ConnectionState.h"
#include "LinkJobs.h"

#include "base/NumericText.h"
#include "link/Prompter.h"
#include "link/RSComm.h"

namespace kolven {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kPrefix = "System Message:  ";

struct AlarmBit {
    long long mask;
    const char* line1;
    const char* line2;
};

constexpr AlarmBit kAlarmBits[] = {
    {1, "Infeed Track Jam", " "},
    {2, "Can on Mandrel/", "No transfer Alarm"},
    {4, "Timing Signal Failure", "Verify Resolver Operation"},
};

} // namespace

// Adds a block for each known bit that is set, in table order: 5 is 1 + 4 and gives the track jam
// and the timing signal blocks. Bits outside the table add no text.
std::string alarmMessage(long long alarmWord)
{
    const std::string dashes(30, '-');
    std::string message;
    for (const auto& bit : kAlarmBits) {
        if ((alarmWord & bit.mask) > 0) {
            message += dashes + " ALARM MESSAGE " + dashes + kCrLf;
            message += std::string(bit.line1) + kCrLf + bit.line2 + kCrLf;
        }
    }
    return message;
}

// What the tick's first job found on the link.
struct StatusPoll::Snapshot {
    bool busy = false;
    bool online = false;
    bool commError = false;
    std::int16_t fault = 0;
    bool refused = false;
    std::string description;
    long long alarms = 0;
};

bool StatusPoll::tick(RSComm& link, Prompter& prompter)
{
    bool ran = false;
    // Runs the job and its completion before returning, nested posts included. So the whole tick
    // is over when run() returns, and `ran` can be captured by reference.
    const Post direct = [&link](const LinkRunner::Job& job, const LinkRunner::Completion& done) {
        job(link);
        if (done)
            done();
    };
    try {
        run(direct, prompter, [&ran](bool r) { ran = r; });
    } catch (...) {
        // A job that throws never reaches `finish`, which normally clears the flag; left set, it
        // would make run() turn down each later tick.
        m_tickRunning = false;
        throw;
    }
    return ran;
}

// The completions keep `this` and a reference to `prompter`, so both must live until `done` has
// been called.
void StatusPoll::tickThroughLink(RSComm& link, Prompter& prompter, std::function<void(bool ran)> done)
{
    const Post posted = [&link](LinkRunner::Job job, LinkRunner::Completion completion) {
        postLinkJob(link, std::move(job), std::move(completion));
    };
    run(posted, prompter, std::move(done));
}

void StatusPoll::run(const Post& post, Prompter& prompter, std::function<void(bool)> done)
{
    // A tick still waiting for its jobs keeps the flag, so an overlapping one is turned down
    // without touching the link or the running tick's state.
    if (m_tickRunning) {
        done(false);
        return;
    }
    m_tickRunning = true;
    auto finish = [this, done = std::move(done)](bool ran) {
        // Cleared before `done` is called, so that `done` may start the next tick.
        m_tickRunning = false;
        done(ran);
    };
    // Shared by the jobs and completions, which may run after this function has returned; the last
    // of them to go frees it.
    auto snapshot = std::make_shared<Snapshot>();
    post(
        [snapshot](RSComm& link) {
            snapshot->busy = link.Busy();
            if (snapshot->busy)
                return;
            snapshot->online = link.OnlineMode;
            snapshot->commError = link.CommError;
            if (!snapshot->online || snapshot->commError)
                return;
            snapshot->fault = link.FaultCode();
            // Asked in the same job, directly after the read it is about.
            snapshot->refused = link.LastReadRefused();
        },
        [this, post, &prompter, snapshot, finish] { afterFaultCode(post, prompter, snapshot, finish); });
}

void StatusPoll::afterFaultCode(const Post& post, Prompter& prompter, const std::shared_ptr<Snapshot>& snapshot,
                                const std::function<void(bool)>& finish)
{
    // A busy link ends the tick as not run and leaves the texts, the events and m_readRefused as
    // they were.
    if (snapshot->busy) {
        finish(false);
        return;
    }
    m_readRefused = false;
    if (!snapshot->online) {
        gSystemMessage = m_commFaultOffline ? commFaultMessage() : "Set-up Program is Currently OFFLINE";
        m_panelText = snapshot->commError ? std::string(kPrefix) + "Comm Fault with K6290"
                                          : std::string(kPrefix) + "Program is Currently OFFLINE";
        // The empty fault and alarm values tell the events that nothing was read, so earlier
        // alarms are not recorded as cleared.
        m_events.note(snapshot->commError ? StatusEvents::LinkState::CommFault : StatusEvents::LinkState::Offline, {},
                      {});
        finish(true);
        return;
    }
    // On line but with a communication error, only the event is noted; both texts keep what they
    // showed.
    if (snapshot->commError) {
        m_events.note(StatusEvents::LinkState::CommFault, {}, {});
        finish(true);
        return;
    }
    m_readRefused = snapshot->refused;
    const std::int16_t fault = snapshot->fault;
    if (fault > 0) {
        // The box comes up once, not on every tick while the fault lasts. The flag is reset below
        // when a tick finds neither a fault nor an alarm.
        if (!FaultAlertShown) {
            prompter.ask("KOLVEN", "Faults Acitve in Target Board", Buttons::Ok, Icon::Critical);
            FaultAlertShown = true;
        }
        gSystemMessage = std::string("****** PROCESSOR FAULTED ******") + kCrLf + "Set-up Program is Currently ONLINE";
        // W98 is not read while a fault is active, so the alarms are passed as empty.
        m_events.note(StatusEvents::LinkState::Online, fault, {});
        // The description needs the link, so it takes a job of its own, and the panel text is set
        // only when that is done.
        post([snapshot, fault](RSComm& link) { snapshot->description = link.FaultDescription(fault); },
             [this, snapshot, finish] {
                 m_panelText = kPrefix + snapshot->description;
                 finish(true);
             });
        return;
    }

    post(
        [snapshot](RSComm& link) {
            if (link.CommError)
                return;
            snapshot->alarms = roundToInt32(numericValue(link.RSRead("W98"))).value_or(0);
            snapshot->refused = link.LastReadRefused();
            snapshot->commError = link.CommError;
        },
        [this, snapshot, finish] {
            // The W98 job has overwritten snapshot->refused, while m_readRefused still holds the
            // answer for the fault code read; a refusal of either one counts.
            m_readRefused = m_readRefused || snapshot->refused;
            const long long alarms = snapshot->alarms;
            if (alarms <= 0) {
                gSystemMessage = std::string("--- System Normal ---") + kCrLf + "Set-up Program is Currently ONLINE";
                m_panelText = std::string(kPrefix) + "All Faults Normal";
                FaultAlertShown = false;
            } else {
                gSystemMessage = alarmMessage(alarms);
                m_panelText = std::string(kPrefix) + "Alarm(s) Active in K6290";
            }
            // After a refused read or a communication error the numbers prove nothing, so the
            // events get empty values and keep their last state. Passing the 0 of a failed read
            // would record active alarms as cleared.
            const bool known = !m_readRefused && !snapshot->commError;
            m_events.note(snapshot->commError ? StatusEvents::LinkState::CommFault : StatusEvents::LinkState::Online,
                          known ? std::optional<std::int16_t>(snapshot->fault) : std::nullopt,
                          known ? std::optional<long long>(alarms) : std::nullopt);
            finish(true);
        });
}

} // namespace kolven
