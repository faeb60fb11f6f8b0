/*
 * Splits a message into rows and pads the first column with blanks so that the second lines up.
 * Line breaks are turned into LF first, so the split looks for one character only.
 */
#include "TabColumns.h"

#include "LineBreaks.h"

#include <algorithm>

namespace kolven {

std::vector<TextRow> tabColumnRows(const std::string& text)
{
    std::vector<TextRow> rows;
    const std::string lines = withLineFeeds(text);
    std::size_t start = 0;
    for (;;) {
        // Text that ends in a line break gives an empty last row, and empty text gives one empty
        // row.
        const std::size_t end = lines.find('\n', start);
        const std::string line = lines.substr(start, end == std::string::npos ? std::string::npos : end - start);
        TextRow row;
        const std::size_t firstTab = line.find('\t');
        if (firstTab == std::string::npos) {
            row.first = line;
        } else {
            row.columns = true;
            row.first = line.substr(0, firstTab);
            // What stands between the first and the last tab is dropped: A, tab, B, tab, C gives
            // "A" and "C".
            row.second = line.substr(line.rfind('\t') + 1);
        }
        rows.push_back(std::move(row));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return rows;
}

std::string alignTabColumns(const std::string& text)
{
    if (text.find('\t') == std::string::npos)
        return withLineFeeds(text);
    const auto rows = tabColumnRows(text);
    std::size_t width = 0;
    for (const auto& row : rows)
        if (row.columns)
            width = std::max(width, row.first.size());
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += rows[i].first;
        // The widest first column is followed by two blanks: with "ab" and "abcd" the width is 4,
        // so they get 4 and 2. Only rows with columns set the width, so the subtraction cannot go
        // below zero.
        if (rows[i].columns)
            out += std::string(width - rows[i].first.size() + 2, ' ') + rows[i].second;
    }
    return out;
}

} // namespace kolven
