/*
 * Renders a ManualPage as one complete HTML page of the help. htmlPage() writes the frame and
 * walks the sections, blocks() turns their markup into paragraphs, lists and examples, and spans()
 * handles literal text within a line. Page text is escaped at the innermost step, after the markup
 * is parsed, so the tags added around it stay intact. The page's version, date and seeAlso are not
 * shown.
 */
#include "HtmlPage.h"

#include "ManualMarkup.h"

#include <cctype>

namespace kolven::manual {

namespace {

// Goes through the text once, so the ampersand of an entity just written is not escaped again.
// Quotes are replaced too, which lets the result stand inside an attribute such as href.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string spans(const std::string& line)
{
    std::string out;
    for (const auto& span : manualSpans(line))
        out += span.literal ? "<code>" + escaped(span.text) + "</code>" : escaped(span.text);
    return out;
}

std::string blocks(const std::string& markup)
{
    std::string out;
    // Items arrive as separate blocks; this remembers whether a list is open, so that neighbouring
    // items share one.
    bool inList = false;
    for (const auto& block : parseManual(markup)) {
        const bool item = block.kind == ManualBlock::Kind::Item;
        if (item && !inList)
            out += "<ul>\n";
        if (!item && inList)
            out += "</ul>\n";
        inList = item;
        switch (block.kind) {
        case ManualBlock::Kind::Paragraph:
            out += "<p>" + spans(block.text) + "</p>\n";
            break;
        case ManualBlock::Kind::Item:
            out += "<li>" + spans(block.text) + "</li>\n";
            break;
        case ManualBlock::Kind::Example:
            // Leaves off the last character of the example's text. For an empty text, size() - 1
            // wraps to npos and substr gives an empty string.
            out += "<pre>" + escaped(block.text.substr(0, block.text.size() - 1)) + "</pre>\n";
            break;
        }
    }
    // A list that ends the markup has no later block to close it.
    if (inList)
        out += "</ul>\n";
    return out;
}

// The anchor of a section: its title in small letters, words joined by dashes.
std::string anchor(const std::string& title)
{
    // "UNPLUG AND REPLUG" gives "unplug-and-replug". A run of other characters makes one dash, and
    // none at the start. Equal titles give equal anchors, so titles must differ within a page.
    std::string out;
    for (char c : title) {
        // The cast is needed because isalnum and tolower are undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

// "EXIT STATUS" as "Exit status".
std::string heading(const std::string& title)
{
    std::string out = title;
    // Starting at 1 keeps the first letter and is also right for an empty title. Abbreviations
    // later in a title are lowered too.
    for (std::size_t i = 1; i < out.size(); ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

const char* const kStyle = R"(<style>
body { font-family: sans-serif; color: #202020; }
h1 { font-size: x-large; color: #1f4f8a; }
h2 { font-size: large; color: #1f4f8a; margin-top: 16px; }
dt { margin-top: 8px; }
code, kbd { font-family: monospace; }
p.nav { font-size: small; }
pre { font-family: monospace; background-color: #f2f2f2; }
</style>
)";

} // namespace

std::string htmlPage(const ManualPage& page)
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                      escaped(page.name) + "</title>\n" + kStyle + "</head>\n<body>\n";
    out += "<p class=\"nav\"><a href=\"index.html\">Contents</a></p>\n";
    out += "<h1 id=\"top\">" + escaped(page.name) + "</h1>\n";
    // The purpose goes through spans() alone, so backticks work in it but lists and examples do
    // not.
    out += "<p>" + escaped(page.name) + " &#8212; " + spans(page.purpose) + "</p>\n";
    out += "<pre>";
    for (std::size_t i = 0; i < page.synopsis.size(); ++i)
        out += (i ? "\n" : "") + escaped(page.synopsis[i]);
    out += "</pre>\n";
    for (const auto& section : page.sections) {
        // A section without a title carries on under the heading before it, as kolvenctlPage()
        // uses it to go on after a command's notes.
        if (!section.title.empty())
            out += "\n<h2 id=\"" + anchor(section.title) + "\">" + escaped(heading(section.title)) + "</h2>\n";
        out += blocks(section.text);
        if (!section.entries.empty()) {
            out += "<dl>\n";
            // The term is shown literally, with no markup read in it; the description may hold
            // several blocks.
            for (const auto& entry : section.entries)
                out +=
                    "<dt><b><code>" + escaped(entry.term) + "</code></b></dt>\n<dd>" + blocks(entry.text) + "</dd>\n";
            out += "</dl>\n";
        }
        out += blocks(section.after);
    }
    // The id is fixed here, so no section should have a title whose anchor is also "see-also".
    if (!page.helpLinks.empty()) {
        out += "\n<h2 id=\"see-also\">See also</h2>\n<ul>\n";
        for (const auto& link : page.helpLinks)
            out += "<li><a href=\"" + escaped(link.href) + "\">" + escaped(link.text) + "</a></li>\n";
        out += "</ul>\n";
    }
    out += "<p class=\"nav\"><a href=\"index.html\">Contents</a> | <a href=\"#top\">Top of page</a></p>\n";
    out += "</body>\n</html>\n";
    return out;
}

} // namespace kolven::manual
