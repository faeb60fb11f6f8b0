/*
 * Lays out manual markup for a terminal. The blocks come from parseManual; paragraphs and items
 * lose their backquotes and are wrapped by filled, while examples are copied line by line and may
 * run past the width.
 */
#include "PlainText.h"

#include "ManualMarkup.h"

namespace kolven::manual {

namespace {

std::string withoutMarks(std::string_view line)
{
    std::string text;
    for (const auto& span : manualSpans(line))
        text += span.text;
    return text;
}

// Columns the text takes on a terminal: UTF-8 continuation bytes take none.
std::size_t columns(std::string_view text)
{
    // "é" is the bytes C3 A9: only C3 counts, so it takes one column.
    std::size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

std::string filled(std::string_view text, std::size_t indent, std::size_t width)
{
    const std::string margin(indent, ' ');
    std::string out;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto blank = text.find(' ', at);
        const auto end = blank == std::string_view::npos ? text.size() : blank;
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // A run of blanks gives empty words, so it shrinks to one blank.
        if (word.empty())
            continue;
        // With indent 2 and width 10, "abc" and "defg" share a line: 2 + 3 + 1 + 4 is 10, not
        // more. A word too long for the width gets a line of its own and is not cut.
        if (!line.empty() && indent + columns(line) + 1 + columns(word) > width) {
            out += margin + line + '\n';
            line.clear();
        }
        if (!line.empty())
            line += ' ';
        line += word;
    }
    if (!line.empty())
        out += margin + line + '\n';
    return out;
}

std::string plainText(std::string_view markup, std::size_t indent, std::size_t width)
{
    std::string out;
    auto previous = ManualBlock::Kind::Paragraph;
    for (const auto& block : parseManual(markup)) {
        // Items that follow each other form one list, with no blank line between them.
        const bool sameList = block.kind == ManualBlock::Kind::Item && previous == ManualBlock::Kind::Item;
        if (!out.empty() && !sameList)
            out += '\n';
        previous = block.kind;
        switch (block.kind) {
        case ManualBlock::Kind::Paragraph:
            out += filled(withoutMarks(block.text), indent, width);
            break;
        case ManualBlock::Kind::Item: {
            std::string item = filled(withoutMarks(block.text), indent + 2, width);
            // The dash replaces the last two blanks of the first line's margin, so continuation
            // lines stand under the item's text.
            item.replace(indent, 2, "- ");
            out += item;
            break;
        }
        case ManualBlock::Kind::Example: {
            std::size_t start = 0;
            while (start < block.text.size()) {
                // parseManual ends each example line with a line feed, so end is always found.
                const auto end = block.text.find('\n', start);
                out += std::string(indent + 2, ' ') + block.text.substr(start, end - start) + '\n';
                start = end + 1;
            }
            break;
        }
        }
    }
    return out;
}

} // namespace kolven::manual
