#pragma once

#include <string>
#include <vector>

namespace kolven {

// Some messages line up label and value with tabs ("  Program Ident: " TAB TAB "AB1"),
// counting on tab stops that suit one font. A front end shows them as two columns
// instead: what stands before a line's first tab, and what follows its last.

// One line of a message: two columns when the line holds a tab, else `first` alone.
struct TextRow {
    bool columns = false;
    std::string first;
    std::string second;
};

// The lines of `text` (split at CR LF, lone CR and LF) as rows.
std::vector<TextRow> tabColumnRows(const std::string& text);

// The text with LF line breaks and, when it holds tabs, each line's tabs replaced
// by the blanks that line the second column up after the widest first column.
std::string alignTabColumns(const std::string& text);

} // namespace kolven
