#pragma once

#include <string>
#include <vector>

namespace kolven::manual {

// One item of a section: an option or a command as its synopsis shows it
// ("--port N", "read ADDR... [--format jsonl]"), and what it does (manual markup).
struct ManualEntry {
    std::string term;
    std::string text;
};

// A section of a manual page: its text, its items, and text after them (manual markup).
struct ManualSection {
    std::string title; // "OPTIONS"
    std::string text;
    std::vector<ManualEntry> entries;
    std::string after;
};

// A link of the help page to another page of the help.
struct HelpLink {
    std::string href;
    std::string text;
};

// A manual page, written as roff for man and as a page of the program's help.
struct ManualPage {
    std::string name;                  // "kolvenctl"
    std::string purpose;               // the NAME line after the dash
    std::string version;               // "2.1.3"
    std::string date;                  // "2027-01-03"
    std::vector<std::string> synopsis; // one way of calling it a line, in term form
    std::vector<ManualSection> sections;
    std::vector<std::string> seeAlso; // "kolven-board(1)"
    std::vector<HelpLink> helpLinks;  // the help page's "See also"
};

} // namespace kolven::manual
