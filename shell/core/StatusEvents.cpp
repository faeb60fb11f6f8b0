/*
 * Compares each observation of the link, the fault code and the alarm word with the state
 * remembered from the one before, and records an event for each difference. The remembered state
 * moves on even when there is no recorder to take the event, so a later recorder does not get it
 * afterwards.
 */
#include "StatusEvents.h"

#include "JournalRecorder.h"

namespace kolven {

const char* linkStateText(StatusEvents::LinkState state)
{
    switch (state) {
    case StatusEvents::LinkState::Online:
        return "on line";
    case StatusEvents::LinkState::Offline:
        return "off line";
    case StatusEvents::LinkState::CommFault:
        return "comm fault";
    case StatusEvents::LinkState::Unknown:
        break;
    }
    return "unknown";
}

void StatusEvents::record(const std::string& kind, const std::string& caption, std::optional<std::string> before,
                          const std::string& after, const std::string& result)
{
    JournalRecorder* recorder = m_recorder ? m_recorder : activeJournal();
    if (!recorder)
        return;
    JournalEntry entry;
    entry.kind = kind;
    entry.caption = caption;
    entry.oldValue = std::move(before);
    entry.newValue = after;
    entry.result = result;
    recorder->recordEvent(std::move(entry));
}

void StatusEvents::note(LinkState link, std::optional<std::int16_t> fault, std::optional<long long> alarms)
{
    // The program starts off line: that is no event.
    const bool quietStart = m_link == LinkState::Unknown && link == LinkState::Offline;
    if (link != m_link && !quietStart)
        record("link", "Link",
               m_link == LinkState::Unknown ? std::nullopt : std::optional<std::string>(linkStateText(m_link)),
               linkStateText(link), "changed");
    // Set only after recording, because the event's old value is taken from m_link.
    m_link = link;

    // A change from one fault to another gives two events: 5 to 7 records 5 as cleared and 7 as
    // raised, both with old value 5 and new value 7.
    if (fault && *fault != m_fault) {
        if (m_fault > 0)
            record("alarm", "Fault Code", std::to_string(m_fault), std::to_string(*fault), "cleared");
        if (*fault > 0)
            record("alarm", "Fault Code", std::to_string(m_fault), std::to_string(*fault), "raised");
        m_fault = *fault < 0 ? 0 : *fault;
    }
    if (alarms && *alarms != m_alarms) {
        const long long now = *alarms < 0 ? 0 : *alarms;
        // Each of bits 0 to 15 is compared by itself: going from 5 to 6 clears bit 0, raises bit 1
        // and leaves bit 2 without an event.
        for (int bit = 0; bit < 16; ++bit) {
            const bool was = (m_alarms >> bit) & 1;
            const bool is = (now >> bit) & 1;
            if (was != is)
                record("alarm", "Alarm W98." + std::to_string(bit), was ? "1" : "0", is ? "1" : "0",
                       is ? "raised" : "cleared");
        }
        m_alarms = now;
    }
}

} // namespace kolven
