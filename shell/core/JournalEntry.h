#pragma once

#include <optional>
#include <string>

namespace kolven {

// One line of the change journal: who changed what on which controller, and how it went.
struct JournalEntry {
    std::string time;    // local time with its offset from UTC: "2027-01-03T21:04:05.250+01:00"
    std::string kind;    // "write" (a controller write or a job), "alarm" or "link"
    std::string user;    // login name
    std::string host;    // host name
    std::string program; // "KOLVEN" or "kolvenctl"
    std::string version;
    std::string port;                    // the serial device, as the link opened it
    std::string board;                   // board ident, when known
    std::string address;                 // controller address, empty for a job
    std::string caption;                 // the element's caption or the job's name ("Reset Faults")
    std::optional<std::string> oldValue; // the value last read there, when there is one
    std::string newValue;
    std::string result; // "written", "refused" or "failed"; for an event "raised" or "cleared"

    bool operator==(const JournalEntry&) const = default;
};

// The entry as one JSON object on one line, without the line feed.
std::string journalLine(const JournalEntry& entry);

// The entry a journal line holds; empty for a damaged line (not a flat JSON object
// of strings, or without its time or kind).
std::optional<JournalEntry> parseJournalLine(const std::string& line);

// The text the journal keeps for a passcode's value.
inline constexpr const char* kSecretValue = "changed";

// The journal as comma-separated text: the header line, then one line for each
// entry, every member of the entry in its own column.
std::string journalCsvHeader();
std::string journalCsvLine(const JournalEntry& e);

} // namespace kolven
