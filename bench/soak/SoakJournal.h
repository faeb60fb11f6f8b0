#pragma once

#include "SoakOperator.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kolven::bench {

// The window's change journal against the entries the soak's operator made.
struct JournalCheck {
    std::size_t lines = 0;            // entries in the journal (both files)
    int damaged = 0;                  // lines that are no entry
    std::size_t writes = 0;           // entries of a controller write (kind "write", an address)
    std::size_t found = 0;            // accepted entries found, in order, as "written"
    std::vector<std::string> missing; // accepted entries not found: "12.5 s W1092 := 610"
};

// The lines of journal.jsonl (and journal.jsonl.1) in `folder`, read one at a time.
std::size_t journalLines(const std::string& folder);

// Looks for each accepted entry, in the order made, among the journal's
// written controller writes (a data-set download's writes lie between them).
JournalCheck checkJournal(const std::string& folder, const std::vector<SoakOperator::Edit>& edits);

} // namespace kolven::bench
