/*
 * Reads journal files into entries and turns a journal time into seconds since 1970 UTC.
 * readJournalFiles parses line by line, file after file in the order given, and counts the lines
 * that fail. journalSeconds walks its text with TimeReader and then takes one of two ways: a text
 * with Z or an offset is reckoned with daysFromCivil, one without a zone goes through mktime as
 * local time.
 */
#include "JournalLog.h"

#include <ctime>
#include <fstream>

namespace kolven {

JournalRead readJournalFiles(const std::vector<std::string>& paths)
{
    JournalRead read;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // The file is opened in binary, so a CR before the line feed is still there.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            if (auto entry = parseJournalLine(line))
                read.entries.push_back(std::move(*entry));
            else
                ++read.damaged;
        }
    }
    return read;
}

namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years start in March here, so that a leap day falls at the year's end; January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March year, from 0: 1 March gives 0, 1 April (153 + 2) / 5 = 31, 1 January 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 brings 1970-01-01 to zero: 4 * 146097 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be 1 to 12; journalSeconds checks that before it calls.
    return month == 2 && leap ? 29 : days[month - 1];
}

class TimeReader {
public:
    explicit TimeReader(const std::string& text) : m_text(text) {}
    bool digits(int count, int& value)
    {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_at >= m_text.size() || m_text[m_at] < '0' || m_text[m_at] > '9')
                return false;
            value = value * 10 + (m_text[m_at++] - '0');
        }
        return true;
    }
    bool take(char c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool done() const { return m_at == m_text.size(); }

private:
    const std::string& m_text;
    std::size_t m_at = 0;
};

} // namespace

std::optional<std::int64_t> journalSeconds(const std::string& text)
{
    TimeReader r(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!r.digits(4, year) || !r.take('-') || !r.digits(2, month) || !r.take('-') || !r.digits(2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    if (r.take('T') || r.take(' ')) {
        if (!r.digits(2, hour) || !r.take(':') || !r.digits(2, minute))
            return std::nullopt;
        if (r.take(':') && !r.digits(2, second))
            return std::nullopt;
        // The milliseconds are read for their form only; the result is in whole seconds.
        if (r.take('.') && !r.digits(3, ms))
            return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const std::int64_t civil = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                               hour * 3600 + minute * 60 + second;
    if (r.done()) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // Leaves it to mktime to find whether summer time holds at that moment.
        local.tm_isdst = -1;
        const std::time_t t = std::mktime(&local);
        if (t == static_cast<std::time_t>(-1))
            return std::nullopt;
        return static_cast<std::int64_t>(t);
    }
    if (r.take('Z'))
        return r.done() ? std::optional(civil) : std::nullopt;
    const bool west = r.take('-');
    if (!west && !r.take('+'))
        return std::nullopt;
    int oh = 0, om = 0;
    if (!r.digits(2, oh))
        return std::nullopt;
    r.take(':');
    if (!r.digits(2, om) || !r.done() || oh > 23 || om > 59)
        return std::nullopt;
    // East of UTC the clock is ahead, so its offset comes off: 21:04:05+01:00 is 20:04:05 UTC.
    const std::int64_t offset = (oh * 3600 + om * 60) * (west ? -1 : 1);
    return civil - offset;
}

} // namespace kolven
