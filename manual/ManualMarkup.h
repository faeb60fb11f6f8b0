#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kolven::manual {

// The manual texts are written in a small markup, so that one text makes the
// manual page, the help page and the commands' --help:
//  - a line of three backquotes opens and closes an example, kept line for line;
//  - a line that starts with "- " starts an item of a list;
//  - a blank line ends a paragraph; other line breaks are blanks;
//  - text between backquotes is literal (a command, an option, a value).
struct ManualBlock {
    enum class Kind { Paragraph, Example, Item };
    Kind kind;
    std::string text; // a paragraph or an item as one line; an example's lines with their line feeds
};

// The blocks of `markup`, in order; an example that is not closed ends with the text.
std::vector<ManualBlock> parseManual(std::string_view markup);

// A piece of a line, literal or not.
struct ManualSpan {
    std::string text;
    bool literal;
};

// The pieces of a line; a backquote that is not closed is taken as text.
std::vector<ManualSpan> manualSpans(std::string_view line);

} // namespace kolven::manual
