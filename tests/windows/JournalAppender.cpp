// A second process for the journal's cases under Windows: appends COUNT lines, each
// with a caption of 6000 MARK characters and its number as the new value, to the
// journal at PATH, rotating it at MAXBYTES. Usage: journal_appender PATH MARK COUNT MAXBYTES
#include "shell/core/JournalEntry.h"
#include "shell/core/JournalFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    kolven::JournalEntry entry;
    entry.time = "2027-01-03T21:04:05.250+01:00";
    entry.kind = "write";
    entry.caption = std::string(6000, argv[2][0]);
    const int count = std::atoi(argv[3]);
    const auto maxBytes = std::strtoull(argv[4], nullptr, 10);
    for (int i = 0; i < count; ++i) {
        entry.newValue = std::to_string(i);
        const std::string failure = kolven::appendJournalLine(argv[1], kolven::journalLine(entry), maxBytes);
        if (!failure.empty()) {
            std::fprintf(stderr, "journal_appender: %s\n", failure.c_str());
            return 1;
        }
    }
    return 0;
}
