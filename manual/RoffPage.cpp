/*
 * Writes a ManualPage as source for the man macros. Section and entry texts go through blocks,
 * which parses the markup and passes paragraphs and items through spans, escaped and textLines;
 * synopsis lines and entry terms go through term. Text is escaped before it is broken into lines,
 * and textLine comes last because only then is it known which character starts an input line.
 */
#include "RoffPage.h"

#include "ManualMarkup.h"

#include <cctype>
#include <cstdio>

namespace kolven::manual {

namespace {

// The Unicode scalar of the UTF-8 sequence at `at`, and its length.
char32_t decoded(const std::string& text, std::size_t at, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For C3 A9 that leaves 3, and 3 << 6 | 0x29 is U+00E9.
    char32_t value = n == 1 ? lead : lead & (0x3F >> (n - 1));
    length = 1;
    // A sequence cut off by the end of the text gives a shorter length, so the caller never steps
    // past the end.
    for (; length < n && at + length < text.size(); ++length)
        value = (value << 6) | (static_cast<unsigned char>(text[at + length]) & 0x3F);
    return value;
}

// Text for roff: a backslash, a minus sign in options and non-ASCII characters escaped.
std::string escaped(const std::string& text, bool literal)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::size_t length = 1;
            const char32_t u = decoded(text, i, length);
            if (u == 0x2014) {
                out += "\\(em";
            } else {
                // The value has at most 21 bits, so six hex digits, and the name fits with its
                // closing null. U+00E9 becomes \[u00E9].
                char name[16];
                std::snprintf(name, sizeof name, "\\[u%04X]", static_cast<unsigned>(u));
                out += name;
            }
            i += length;
            continue;
        }
        // roff may set a bare '-' as a hyphen, which breaks copying and searching for options.
        // Both dashes of "--port" are caught, one by its right and one by its left neighbour; the
        // one in "read-only" stays a hyphen unless the text is literal.
        const bool optionDash =
            c == '-' && (literal || (i + 1 < text.size() && text[i + 1] == '-') || (i > 0 && text[i - 1] == '-'));
        if (c == '\\')
            out += "\\e";
        else if (optionDash)
            out += "\\-";
        else
            out += c;
        ++i;
    }
    return out;
}

// A line of text; one that starts with a control character is kept as text.
std::string textLine(const std::string& line)
{
    // roff would read such a line as a request and not print it; \& has no width and only moves
    // the character off the line's start.
    if (!line.empty() && (line[0] == '.' || line[0] == '\''))
        return "\\&" + line + '\n';
    return line + '\n';
}

// Filled text as input lines of at most about 80 characters, broken at single blanks
// (a run of blanks is kept as it stands).
std::string textLines(const std::string& text)
{
    constexpr std::size_t kWidth = 78;
    std::string out;
    std::size_t start = 0;
    while (text.size() - start > kWidth) {
        std::size_t cut = std::string::npos;
        // cut ends up at the last single blank within the width or, if there is none, at the first
        // one after it. The bounds keep both neighbours of i inside the text.
        for (std::size_t i = start + 1; i + 1 < text.size(); ++i) {
            const bool single = text[i] == ' ' && text[i - 1] != ' ' && text[i + 1] != ' ';
            if (single && (i - start <= kWidth || cut == std::string::npos))
                cut = i;
            if (i - start > kWidth && cut != std::string::npos)
                break;
        }
        // With no single blank left, the rest goes out as one long line.
        if (cut == std::string::npos)
            break;
        out += textLine(text.substr(start, cut - start));
        start = cut + 1;
    }
    return out + textLine(text.substr(start));
}

// Each span is escaped on its own, because dashes in literal text are treated differently: `-v`
// becomes \fB\-v\fR.
std::string spans(const std::string& line)
{
    std::string out;
    for (const auto& span : manualSpans(line))
        out += span.literal ? "\\fB" + escaped(span.text, true) + "\\fR" : escaped(span.text, false);
    return out;
}

// A word of a synopsis that stands for a value the user gives: FILE, ADDR..., FILE.qpx.
bool isPlaceholder(const std::string& word)
{
    // Only the part before the first full stop decides. A lower-case letter or a dash in it makes
    // the word one to type, as in "--port".
    const std::string name = word.substr(0, word.find('.'));
    if (name.empty())
        return false;
    for (char c : name)
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A synopsis with the words to type in bold and the values to give in italics.
std::string term(const std::string& text)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        // Brackets and a trailing "..." are taken off first, so that they stay in the roman font
        // and do not hide a placeholder: "[ADDR...]" is split into "[", ADDR in italics and
        // "...]".
        std::string word = text.substr(at, end - at);
        at = end + 1;
        std::string before, after;
        while (!word.empty() && word.front() == '[') {
            before += '[';
            word.erase(0, 1);
        }
        while (!word.empty() && word.back() == ']') {
            after += ']';
            word.pop_back();
        }
        // A bare "..." is left as the word itself.
        if (word.size() > 3 && word.compare(word.size() - 3, 3, "...") == 0) {
            after = "..." + after;
            word.resize(word.size() - 3);
        }
        if (!out.empty())
            out += ' ';
        out += escaped(before, false);
        if (!word.empty())
            out += (isPlaceholder(word) ? "\\fI" : "\\fB") + escaped(word, true) + "\\fR";
        out += escaped(after, false);
    }
    return out;
}

// The blocks of `markup`; in an item of a section each paragraph after the first keeps its indent.
std::string blocks(const std::string& markup, bool inEntry)
{
    std::string out;
    bool first = true;
    for (const auto& block : parseManual(markup)) {
        switch (block.kind) {
        case ManualBlock::Kind::Paragraph:
            // The first paragraph needs no macro, as the caller has just started one. After it,
            // .IP keeps the indent of an entry, where .PP would go back to the margin.
            if (!first)
                out += inEntry ? ".IP\n" : ".PP\n";
            out += textLines(spans(block.text));
            break;
        case ManualBlock::Kind::Item:
            // Within an entry, .RS moves the margin to the entry's text, so the bullet stands
            // there; .RE must follow to restore it.
            out += inEntry ? ".RS\n.IP \\(bu 2\n" : ".IP \\(bu 2\n";
            out += textLines(spans(block.text));
            if (inEntry)
                out += ".RE\n";
            break;
        case ManualBlock::Kind::Example: {
            // In an item, the example stands in from the item's text, not from the page's margin.
            out += first ? "" : inEntry ? ".sp\n" : ".PP\n";
            out += inEntry ? ".RS\n.RS 4\n.nf\n" : ".RS 4\n.nf\n";
            std::size_t start = 0;
            while (start < block.text.size()) {
                const auto end = block.text.find('\n', start);
                // Between .nf and .fi roff keeps the input lines as they are, so example lines are
                // not broken by textLines.
                out += textLine(escaped(block.text.substr(start, end - start), true));
                start = end + 1;
            }
            out += inEntry ? ".fi\n.RE\n.RE\n" : ".fi\n.RE\n";
            break;
        }
        }
        first = false;
    }
    return out;
}

std::string upper(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// textLines breaks only at blanks, so a line feed left in the text could put a '.' at the start of
// an input line unprotected.
std::string oneLine(std::string text)
{
    for (auto& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::string roffPage(const ManualPage& page)
{
    std::string out = ".\\\" Made by kolven-manuals from KOLVEN's option and command tables.\n";
    out += ".TH " + upper(page.name) + " 1 \"" + page.date + "\" \"KOLVEN " + page.version + "\" \"User Commands\"\n";
    // Tools such as whatis and apropos expect this line as name, \- and purpose.
    out += ".SH NAME\n" + textLines(escaped(page.name, true) + " \\- " + spans(oneLine(page.purpose)));
    out += ".SH SYNOPSIS\n";
    // Without .br between them, roff would fill the synopsis lines into one.
    for (std::size_t i = 0; i < page.synopsis.size(); ++i)
        out += (i ? ".br\n" : "") + term(page.synopsis[i]) + "\n";
    for (const auto& section : page.sections) {
        // A section without a title continues under the heading before it.
        if (!section.title.empty())
            out += ".SH " + upper(section.title) + "\n";
        if (!section.text.empty())
            out += blocks(section.text, false);
        for (const auto& entry : section.entries) {
            // .TP takes the next input line as its tag, so a term must be a single line.
            out += ".TP\n" + term(entry.term) + "\n";
            out += blocks(entry.text, true);
        }
        // .PP ends the indent that the last entry's .TP set.
        if (!section.after.empty())
            out += ".PP\n" + blocks(section.after, false);
    }
    if (!page.seeAlso.empty()) {
        out += ".SH SEE ALSO\n";
        for (std::size_t i = 0; i < page.seeAlso.size(); ++i) {
            // Each reference needs its "(section)": without a '(' substr(paren) throws.
            // "kolven-board(1)" gives bold kolven\-board and roman (1), joined without a blank.
            const auto& ref = page.seeAlso[i];
            const auto paren = ref.find('(');
            out += ".BR " + escaped(ref.substr(0, paren), true) + " " + ref.substr(paren) +
                   (i + 1 < page.seeAlso.size() ? "," : "") + "\n";
        }
    }
    return out;
}

} // namespace kolven::manual
