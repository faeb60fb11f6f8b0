#pragma once

#include "JournalEntry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolven {

// The lines of journal files read back, oldest first.
struct JournalRead {
    std::vector<JournalEntry> entries;
    int damaged = 0; // lines that are no journal entry, skipped
};

// Reads each file in turn (a file that is not there counts as empty).
JournalRead readJournalFiles(const std::vector<std::string>& paths);

// Seconds since 1970-01-01 UTC of a time written as "2027-01-03T21:04:05.250+01:00"
// ("Z" for UTC; without an offset the local time). The date alone is its midnight.
// Empty for any other text.
std::optional<std::int64_t> journalSeconds(const std::string& text);

} // namespace kolven
