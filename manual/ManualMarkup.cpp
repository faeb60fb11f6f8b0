/*
 * Splits manual markup into blocks in one pass over its lines, then cuts a block's text into plain
 * and literal spans. The line pass runs on two flags: whether it is inside an example, and whether
 * the last block still takes text. Spans are cut from a block's joined text, so a pair of
 * backquotes may open on one source line and close on the next.
 */
#include "ManualMarkup.h"

namespace kolven::manual {

namespace {

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

std::vector<ManualBlock> parseManual(std::string_view markup)
{
    std::vector<ManualBlock> blocks;
    bool inExample = false;
    bool open = false; // the last block takes the next line
    std::size_t start = 0;
    // The last line sets start to size + 1, which ends the loop.
    while (start <= markup.size()) {
        auto end = markup.find('\n', start);
        if (end == std::string_view::npos)
            end = markup.size();
        const std::string_view raw = markup.substr(start, end - start);
        const std::string_view line = trimmed(raw);
        start = end + 1;

        // The trimmed line is compared, so an indented fence counts, but one with a word after it
        // does not.
        if (line == "```") {
            if (!inExample)
                blocks.push_back({ManualBlock::Kind::Example, {}});
            inExample = !inExample;
            open = false;
            continue;
        }
        if (inExample) {
            // Leading blanks stay, since they are the example's own layout.
            std::string_view kept = raw;
            while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\r'))
                kept.remove_suffix(1);
            blocks.back().text += std::string(kept) + '\n';
            continue;
        }
        if (line.empty()) {
            open = false;
            continue;
        }
        if (line.substr(0, 2) == "- ") {
            blocks.push_back({ManualBlock::Kind::Item, std::string(line.substr(2))});
            open = true;
            continue;
        }
        if (open) {
            blocks.back().text += ' ';
            blocks.back().text += line;
        } else {
            blocks.push_back({ManualBlock::Kind::Paragraph, std::string(line)});
            open = true;
        }
    }
    return blocks;
}

std::vector<ManualSpan> manualSpans(std::string_view line)
{
    std::vector<ManualSpan> spans;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto open = line.find('`', at);
        // Without an opening backquote close is npos too, so one test below covers both cases.
        const auto close = open == std::string_view::npos ? open : line.find('`', open + 1);
        if (close == std::string_view::npos) {
            spans.push_back({std::string(line.substr(at)), false});
            break;
        }
        // "use `-v` now" gives "use ", literal "-v" and " now".
        if (open > at)
            spans.push_back({std::string(line.substr(at, open - at)), false});
        spans.push_back({std::string(line.substr(open + 1, close - open - 1)), true});
        at = close + 1;
    }
    return spans;
}

} // namespace kolven::manual
