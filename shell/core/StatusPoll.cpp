#include "StatusPoll.h"

#include "AppState.h"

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

// Clears the running flag however the tick ends.
class RunningGuard {
public:
    explicit RunningGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunningGuard() { m_flag = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    bool& m_flag;
};

} // namespace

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

bool StatusPoll::tick(RSComm& link, Prompter& prompter)
{
    if (m_tickRunning || link.Busy())
        return false;
    RunningGuard running(m_tickRunning);
    m_readRefused = false;

    if (!link.OnlineMode) {
        gSystemMessage = "Set-up Program is Currently OFFLINE";
        m_panelText = link.CommError ? std::string(kPrefix) + "Comm Fault with K6290"
                                     : std::string(kPrefix) + "Program is Currently OFFLINE";
        m_events.note(link.CommError ? StatusEvents::LinkState::CommFault : StatusEvents::LinkState::Offline, {}, {});
        return true;
    }
    if (link.CommError) {
        m_events.note(StatusEvents::LinkState::CommFault, {}, {});
        return true;
    }

    const std::int16_t fault = link.FaultCode();
    m_readRefused = link.LastReadRefused();
    if (fault > 0) {
        if (!FaultAlertShown) {
            prompter.ask("KOLVEN", "Faults Acitve in Target Board", Buttons::Ok, Icon::Critical);
            FaultAlertShown = true;
        }
        gSystemMessage = std::string("****** PROCESSOR FAULTED ******") + kCrLf + "Set-up Program is Currently ONLINE";
        m_panelText = kPrefix + link.FaultDescription(fault);
        m_events.note(StatusEvents::LinkState::Online, fault, {});
        return true;
    }

    long long alarms = 0;
    if (!link.CommError) {
        alarms = roundToInt32(numericValue(link.RSRead("W98"))).value_or(0);
        m_readRefused = m_readRefused || link.LastReadRefused();
    }

    if (alarms <= 0) {
        gSystemMessage = std::string("--- System Normal ---") + kCrLf + "Set-up Program is Currently ONLINE";
        m_panelText = std::string(kPrefix) + "All Faults Normal";
        FaultAlertShown = false;
    } else {
        gSystemMessage = alarmMessage(alarms);
        m_panelText = std::string(kPrefix) + "Alarm(s) Active in K6290";
    }
    const bool faulted = link.CommError;
    m_events.note(faulted ? StatusEvents::LinkState::CommFault : StatusEvents::LinkState::Online,
                  m_readRefused || faulted ? std::nullopt : std::optional<std::int16_t>(fault),
                  m_readRefused || faulted ? std::nullopt : std::optional<long long>(alarms));
    return true;
}

} // namespace kolven
