#pragma once

#include "ChangeJournal.h"

#include "link/RSComm.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kolven {

// Puts every controller write of a link into a change journal, with the value the
// program last read at that address as the old value; a secret's value is kept
// out ("changed"). Jobs that are more than one write are added by their callers.
class JournalRecorder {
public:
    JournalRecorder(RSComm& link, ChangeJournal& journal);
    ~JournalRecorder();
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;

    // One entry for a job such as "Reset Faults" or "Download (restore) Data";
    // `result` is "written", "refused" or "failed".
    void recordJob(const std::string& caption, std::optional<std::string> before, const std::string& after,
                   const std::string& result);
    // An event of the status poll (kind "alarm" or "link"), as it stands.
    void recordEvent(JournalEntry entry);
    // The value last read (or written) at `address`, when there is one.
    std::optional<std::string> lastValue(const std::string& address) const;

    ChangeJournal& journal() { return m_journal; }

    // The caption of an address: the working data set's element there, "Passcode" for the passcode.
    static std::string captionOf(const std::string& address);

private:
    void observe(const RSComm::AccessEvent& event);
    void noteLink(); // the port and the board ident of the lines to come

    RSComm& m_link;
    ChangeJournal& m_journal;
    // The link may run on a thread of its own: its accesses and the jobs' lines meet here.
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_lastValues; // by address in upper case
};

// The journal's text of a link's access result.
const char* journalResult(RSComm::AccessResult result);

// The journal that the recorder of this run writes into, or nullptr: front ends
// set it when they open the journal, so that callers of jobs can add their entries.
JournalRecorder* activeJournal();
void setActiveJournal(JournalRecorder* recorder);

} // namespace kolven
