/*
 * Checks a change journal against the edits an operator made, and counts its lines. checkJournal
 * joins both journal files into one sequence and searches it for each edit in turn, starting after
 * the last match, with holds as the test. journalLines is independent of that and keeps one line
 * in memory at a time.
 */
#include "SoakJournal.h"

#include "base/TextCompare.h"
#include "shell/core/JournalLog.h"

#include <charconv>
#include <cstdio>
#include <fstream>

namespace kolven::bench {

namespace {

JournalRead readBoth(const std::string& folder)
{
    // The .1 file goes first: checkJournal searches forward only, so its entries must precede
    // those of journal.jsonl.
    return readJournalFiles({folder + "/journal.jsonl.1", folder + "/journal.jsonl"});
}

bool holds(const JournalEntry& e, const SoakOperator::Edit& edit)
{
    if (e.kind != "write" || e.result != "written" || !equalsIgnoringCase(e.address, edit.address))
        return false;
    std::int32_t value = 0;
    const char* end = e.newValue.data() + e.newValue.size();
    const auto [ptr, ec] = std::from_chars(e.newValue.data(), end, value);
    // The whole text must be the number: "610.5" parses as 610 but stops at the dot, so it does
    // not match.
    return ec == std::errc() && ptr == end && value == edit.value;
}

} // namespace

std::size_t journalLines(const std::string& folder)
{
    // Line by line: the count is taken every minute inside the process whose
    // memory is measured, so it must not hold the whole journal.
    std::size_t n = 0;
    std::string line;
    for (const char* name : {"/journal.jsonl.1", "/journal.jsonl"}) {
        std::ifstream file(folder + name);
        while (std::getline(file, line))
            ++n;
    }
    return n;
}

JournalCheck checkJournal(const std::string& folder, const std::vector<SoakOperator::Edit>& edits)
{
    const JournalRead read = readBoth(folder);
    JournalCheck check;
    check.lines = read.entries.size();
    check.damaged = read.damaged;
    for (const JournalEntry& e : read.entries)
        check.writes += e.kind == "write" && !e.address.empty();
    std::size_t next = 0;
    for (const SoakOperator::Edit& edit : edits) {
        std::size_t at = next;
        while (at < read.entries.size() && !holds(read.entries[at], edit))
            ++at;
        if (at < read.entries.size()) {
            ++check.found;
            // An entry can match one edit only. An edit not found leaves next alone, so later
            // edits can still match.
            next = at + 1;
        } else {
            char text[96];
            std::snprintf(text, sizeof text, "%.1f s %s := %d", edit.seconds, edit.address.c_str(), edit.value);
            check.missing.push_back(text);
        }
    }
    return check;
}

} // namespace kolven::bench
