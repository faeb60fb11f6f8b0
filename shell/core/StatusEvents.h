#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kolven {

class JournalRecorder;

// Turns what the status poll sees into journal events: an alarm bit of W98 or a
// fault code raised and cleared, and the link going on line, off line or into a
// communication fault. Only changes are recorded.
class StatusEvents {
public:
    enum class LinkState { Unknown, Online, Offline, CommFault };

    // One observation; a value not read this time is empty and keeps its last state.
    void note(LinkState link, std::optional<std::int16_t> fault, std::optional<long long> alarms);
    // Where the events go; nullptr: to the front end's active journal.
    void setRecorder(JournalRecorder* recorder) { m_recorder = recorder; }

private:
    void record(const std::string& kind, const std::string& caption, std::optional<std::string> before,
                const std::string& after, const std::string& result);

    JournalRecorder* m_recorder = nullptr;
    LinkState m_link = LinkState::Unknown;
    std::int16_t m_fault = 0;
    long long m_alarms = 0;
};

const char* linkStateText(StatusEvents::LinkState state);

} // namespace kolven
