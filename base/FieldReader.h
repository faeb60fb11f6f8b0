#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kolven {

// Reads the comma-separated fields of the program's text files (settings,
// fault texts, port map). Blanks before a field are skipped; a field in double
// quotes is taken without the quotes and may contain commas; an unquoted field
// ends at the next comma or at the end of the line (CR LF, LF or CR) and loses
// its trailing blanks. Blank lines between records are skipped.
class FieldReader {
public:
    explicit FieldReader(std::string text) : m_text(std::move(text)) {}

    // The next field; empty when the text holds no further field.
    std::optional<std::string> next();
    // True when the field last read was the last one on its line.
    bool lineEnded() const { return m_lineEnded; }
    // Skips whatever is left of the current line.
    void skipLine();
    // True when next() would find no further field.
    bool atEnd() const;

private:
    bool isBlank(std::size_t at) const;
    bool isLineEnd(std::size_t at) const;
    void consumeLineEnd();
    void consumeDelimiter();

    std::string m_text;
    std::size_t m_pos = 0;
    bool m_lineEnded = true;
};

} // namespace kolven
