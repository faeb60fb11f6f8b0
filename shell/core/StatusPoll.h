#pragma once

#include "StatusEvents.h"

#include "link/LinkRunner.h"

#include <functional>
#include <memory>
#include <string>

class RSComm;
namespace kolven {
class Prompter;
}

namespace kolven {

// The background status poll of the frame: each tick reads the fault code and
// the alarm word W98 and writes the status panel text and gSystemMessage.
class StatusPoll {
public:
    // Initial text of the status panel.
    static constexpr const char* kInitialPanelText = "System Message:";

    // Runs one tick. Does nothing and returns false when the link is busy or a
    // previous tick is still running (for instance while the fault alert is open).
    // Otherwise returns true; panelText() and gSystemMessage then hold what this
    // tick wrote (unchanged when on line with a communication fault present).
    // Shows "Faults Acitve in Target Board" once per fault episode through `prompter`.
    bool tick(RSComm& link, Prompter& prompter);
    // The same tick with its accesses posted as link jobs (kolven::postLinkJob) and
    // its box and texts on the caller's thread; `done` gets what tick() returns,
    // once the tick has ended.
    void tickThroughLink(RSComm& link, Prompter& prompter, std::function<void(bool ran)> done);

    // Text of status panel 1 as the last completed tick left it.
    const std::string& panelText() const { return m_panelText; }

    // The fault alert has been shown for the current fault episode.
    bool faultAlertShown() const { return FaultAlertShown; }

    // True when the board refused a read during the last tick (RSComm::LastReadRefused).
    bool readRefused() const { return m_readRefused; }

    // True while a tick is in progress.
    bool tickRunning() const { return m_tickRunning; }

    // The link is off line because of a fault, not by the user's choice: the
    // off-line ticks then write the comm fault's alarm block as the system message.
    void setCommFaultOffline(bool faulted) { m_commFaultOffline = faulted; }

private:
    using Post = std::function<void(LinkRunner::Job, LinkRunner::Completion)>;
    struct Snapshot;
    void run(const Post& post, Prompter& prompter, std::function<void(bool)> done);
    void afterFaultCode(const Post& post, Prompter& prompter, const std::shared_ptr<Snapshot>& snapshot,
                        const std::function<void(bool)>& finish);

    bool FaultAlertShown = false;
    bool m_tickRunning = false;
    bool m_readRefused = false;
    bool m_commFaultOffline = false;
    std::string m_panelText = kInitialPanelText;
    StatusEvents m_events; // alarms, faults and the link's state into the journal
};

// Builds the system message for an alarm word: one block per known alarm bit
// (bits 0, 1, 2), empty when only other bits are set.
std::string alarmMessage(long long alarmWord);

} // namespace kolven
