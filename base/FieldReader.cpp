/*
 * Cuts a text into fields with a cursor and one flag, m_lineEnded, which tells whether the next
 * field begins a new line. next() takes a field and leaves the cursor behind its delimiter;
 * skipLine() and atEnd() build on that same state.
 */
#include "FieldReader.h"

namespace kolven {

bool FieldReader::isBlank(std::size_t at) const
{
    return at < m_text.size() && (m_text[at] == ' ' || m_text[at] == '\t');
}

bool FieldReader::isLineEnd(std::size_t at) const
{
    return at < m_text.size() && (m_text[at] == '\r' || m_text[at] == '\n');
}

void FieldReader::consumeLineEnd()
{
    if (m_pos < m_text.size() && m_text[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_text.size() && m_text[m_pos] == '\n')
        ++m_pos;
}

void FieldReader::consumeDelimiter()
{
    // The end of the text counts as a line end, so a last line without a line break is still
    // complete.
    if (m_pos >= m_text.size()) {
        m_lineEnded = true;
    } else if (m_text[m_pos] == ',') {
        ++m_pos;
        m_lineEnded = false;
    } else {
        consumeLineEnd();
        m_lineEnded = true;
    }
}

std::optional<std::string> FieldReader::next()
{
    // Line ends are skipped only between lines. After a comma they close an empty field instead,
    // so "a," yields "a" and then an empty text.
    if (m_lineEnded) {
        while (isBlank(m_pos) || isLineEnd(m_pos))
            ++m_pos;
        if (m_pos >= m_text.size())
            return std::nullopt;
    } else {
        while (isBlank(m_pos))
            ++m_pos;
    }

    std::string field;
    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
        ++m_pos;
        // An unclosed quote ends with its line, so it cannot swallow the records below.
        while (m_pos < m_text.size() && m_text[m_pos] != '"' && !isLineEnd(m_pos))
            field += m_text[m_pos++];
        if (m_pos < m_text.size() && m_text[m_pos] == '"')
            ++m_pos;
        // Anything between the closing quote and the delimiter is not part of the field.
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && !isLineEnd(m_pos))
            ++m_pos;
    } else {
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && !isLineEnd(m_pos))
            field += m_text[m_pos++];
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
            field.pop_back();
    }
    consumeDelimiter();
    return field;
}

void FieldReader::skipLine()
{
    // The line end is already consumed here; going on would skip the whole next line.
    if (m_lineEnded)
        return;
    while (m_pos < m_text.size() && !isLineEnd(m_pos))
        ++m_pos;
    consumeLineEnd();
    m_lineEnded = true;
}

bool FieldReader::atEnd() const
{
    // After a comma next() still returns a field, if only an empty one, even at the end of the
    // text.
    if (!m_lineEnded)
        return false;
    std::size_t at = m_pos;
    while (isBlank(at) || isLineEnd(at))
        ++at;
    return at >= m_text.size();
}

} // namespace kolven
