/*
 * Writes journal entries as JSON lines, reads them back, and writes them as CSV rows. journalLine
 * builds the object by hand; parseJournalLine gives a line to FlatObjectReader, which collects the
 * members in a map by moving one shared position forward, and then picks the entry's fields out by
 * name. The key names must therefore match between journalLine and parseJournalLine, and the
 * column order between journalCsvHeader and journalCsvLine.
 */
#include "JournalEntry.h"

#include "base/CsvText.h"
#include "base/JsonText.h"

#include <cstdio>
#include <map>

namespace kolven {

namespace {

// A small reader of the flat objects journalLine writes: string and null members only.
class FlatObjectReader {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit FlatObjectReader(const std::string& text) : m_text(text) {}

    // Gives nothing at the first thing out of place; nested objects, numbers, true and false are
    // refused as values.
    std::optional<std::map<std::string, std::optional<std::string>>> read()
    {
        std::map<std::string, std::optional<std::string>> members;
        skipBlanks();
        if (!take('{'))
            return std::nullopt;
        skipBlanks();
        // An empty object is let through here; parseJournalLine turns it down for its lack of a
        // time.
        if (take('}'))
            return finished() ? std::optional(members) : std::nullopt;
        for (;;) {
            skipBlanks();
            auto key = string();
            skipBlanks();
            if (!key || !take(':'))
                return std::nullopt;
            skipBlanks();
            if (m_text.compare(m_at, 4, "null") == 0) {
                m_at += 4;
                members[*key] = std::nullopt;
            } else if (auto value = string()) {
                // A key that comes twice keeps its last value.
                members[*key] = *value;
            } else {
                return std::nullopt;
            }
            skipBlanks();
            if (take('}'))
                return finished() ? std::optional(members) : std::nullopt;
            if (!take(','))
                return std::nullopt;
        }
    }

private:
    bool finished()
    {
        // Only blanks may follow the closing brace; a second object on the line makes it damaged.
        skipBlanks();
        return m_at == m_text.size();
    }
    void skipBlanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r'))
            ++m_at;
    }
    bool take(char c)
    {
        // The position moves only on a match, so a caller can try one character and then another.
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    std::optional<std::string> string()
    {
        if (!take('"'))
            return std::nullopt;
        std::string out;
        while (m_at < m_text.size()) {
            char c = m_text[m_at++];
            if (c == '"')
                return out;
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would count
            // as negative and be refused.
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                return std::nullopt;
            char e = m_text[m_at++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                // All four digits are known to be there before the loop reads them unchecked: 001b
                // gives 1 * 16 + 11 = 27, the escape character.
                if (m_at + 4 > m_text.size())
                    return std::nullopt;
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    char h = m_text[m_at++];
                    code *= 16;
                    if (h >= '0' && h <= '9')
                        code += static_cast<unsigned>(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        code += static_cast<unsigned>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        code += static_cast<unsigned>(h - 'A' + 10);
                    else
                        return std::nullopt;
                }
                // The journal escapes control characters only; anything wider stays as '?'.
                out += code < 0x80 ? static_cast<char>(code) : '?';
                break;
            }
            default:
                return std::nullopt;
            }
        }
        // The text ran out before the closing quote, as in a line cut short.
        return std::nullopt;
    }

    const std::string& m_text;
    std::size_t m_at = 0;
};

} // namespace

std::string journalLine(const JournalEntry& e)
{
    // The time goes first, without a comma; add puts one before each later member.
    std::string line = "{\"time\":" + jsonString(e.time);
    auto add = [&line](const char* key, const std::string& value) {
        line += ",\"" + std::string(key) + "\":" + jsonString(value);
    };
    add("kind", e.kind);
    add("user", e.user);
    add("host", e.host);
    add("program", e.program);
    add("version", e.version);
    add("port", e.port);
    add("board", e.board);
    add("address", e.address);
    add("caption", e.caption);
    // An unknown old value is written as null, an empty one as an empty string, and
    // parseJournalLine keeps the two apart.
    line += ",\"old\":" + (e.oldValue ? jsonString(*e.oldValue) : std::string("null"));
    add("new", e.newValue);
    add("result", e.result);
    return line + "}";
}

std::optional<JournalEntry> parseJournalLine(const std::string& line)
{
    FlatObjectReader reader(line);
    auto members = reader.read();
    if (!members)
        return std::nullopt;
    auto text = [&members](const char* key) {
        // Missing and null members both read as empty text, and members with other names are
        // passed over.
        auto it = members->find(key);
        return it == members->end() || !it->second ? std::string() : *it->second;
    };
    JournalEntry e;
    e.time = text("time");
    e.kind = text("kind");
    if (e.time.empty() || e.kind.empty())
        return std::nullopt;
    e.user = text("user");
    e.host = text("host");
    e.program = text("program");
    e.version = text("version");
    e.port = text("port");
    e.board = text("board");
    e.address = text("address");
    e.caption = text("caption");
    if (auto it = members->find("old"); it != members->end())
        e.oldValue = it->second;
    e.newValue = text("new");
    e.result = text("result");
    return e;
}

std::string journalCsvHeader()
{
    return "time,kind,user,host,program,version,port,board,address,caption,old,new,result\n";
}

std::string journalCsvLine(const JournalEntry& e)
{
    std::string line;
    for (const std::string* field :
         {&e.time, &e.kind, &e.user, &e.host, &e.program, &e.version, &e.port, &e.board, &e.address, &e.caption}) {
        line += csvField(*field);
        line += ',';
    }
    // CSV has no null: an unknown old value and an empty one give the same empty column.
    return line + csvField(e.oldValue.value_or("")) + ',' + csvField(e.newValue) + ',' + csvField(e.result) + '\n';
}

} // namespace kolven
