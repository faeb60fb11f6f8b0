/*
 * Writes arbitrary bytes as a rotated pair of journal files, reads them back and checks the result
 * against a line by line parse of the same text. Each entry found is then written as a journal
 * line and as a comma-separated record, and both are read again and compared. Times are checked
 * against the C library, which serves as a second, independent reading. The helpers for lines,
 * records and times are written out here so that the journal code is not measured by itself.
 */
#include "FuzzChecks.h"

#include "shell/core/JournalEntry.h"
#include "shell/core/JournalLog.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace kolven::test {

namespace {

using kolven::JournalEntry;

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// The lines as the readers take them: split at LF, one CR before it dropped, empty ones passed over.
std::vector<std::string> journalLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        // The minimum turns "not found" into the end of the text, so a last line without LF is
        // taken too; at then lies past the end and the loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

// The fields of one comma-separated record, quotes as csvField writes them; nothing when it is not one.
std::optional<std::vector<std::string>> csvRecord(const std::string& line)
{
    // The closing LF is required and belongs to no field.
    if (line.empty() || line.back() != '\n')
        return std::nullopt;
    // There is one field from the start and each comma opens another, so "a,,b" gives three fields
    // and a lone LF gives one empty field.
    std::vector<std::string> fields(1);
    std::size_t at = 0;
    const std::size_t end = line.size() - 1;
    while (at < end) {
        if (line[at] == ',') {
            fields.emplace_back();
            // A quote opens a quoted field only while the field is still empty; further on it is
            // an ordinary character.
            ++at;
        } else if (line[at] == '"' && fields.back().empty()) {
            ++at;
            for (;;) {
                // The quote was never closed, so this is no record.
                if (at >= end)
                    return std::nullopt;
                if (line[at] == '"') {
                    // A doubled quote stands for one quote and the field goes on: "a""b" in quotes
                    // reads as a"b. Commas and line ends inside the quotes are data as well.
                    if (at + 1 < end && line[at + 1] == '"') {
                        fields.back() += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                fields.back() += line[at++];
            }
            // After the closing quote only a comma or the end of the record may follow.
            if (at < end && line[at] != ',')
                return std::nullopt;
        } else {
            fields.back() += line[at++];
        }
    }
    return fields;
}

// The seconds of a time with its offset, by the C library: an independent reading.
std::optional<std::int64_t> referenceSeconds(const std::string& text)
{
    int y, mo, d, h = 0, mi = 0, s = 0, oh = 0, om = 0;
    std::tm tm{};
    char sign = 0;
    // The 29 characters are a date, a time with milliseconds and a signed offset, as in
    // 2024-01-01T12:00:00.000+02:00. The milliseconds are skipped by %*3d and not counted, which
    // leaves nine conversions.
    if (text.size() == 29 && std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%*3d%c%2d:%2d", &y, &mo, &d, &h, &mi,
                                         &s, &sign, &oh, &om) == 9) {
    } else if (text.size() == 20 && text.back() == 'Z' &&
               std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) == 6) {
        sign = '+';
    } else {
        return std::nullopt;
    }
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // The offset is taken off to reach UTC: 12:00 at +02:00 has an offset of 7200 s and is 10:00
    // UTC.
    const std::int64_t offset = (oh * 3600 + om * 60) * (sign == '-' ? -1 : 1);
    return static_cast<std::int64_t>(::timegm(&tm)) - offset;
}

// Whether the date a time text starts with is on the calendar (no 31 April): the C library
// moves a day that is not on to the next month.
bool onTheCalendar(const std::string& text)
{
    int y, mo, d;
    // Text without a readable date gets no verdict here.
    if (text.size() < 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d", &y, &mo, &d) != 3)
        return true;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    const std::time_t t = ::timegm(&tm);
    std::tm back{};
    ::gmtime_r(&t, &back);
    // 31 April comes back from the C library as 1 May, so the day or the month differs from what
    // was asked.
    return back.tm_mday == d && back.tm_mon == mo - 1;
}

// A time the journal or --since may hold: read as the C library reads it, and only
// when its date is on the calendar.
bool checkTimeText(const std::string& text, std::string& why)
{
    const auto seconds = journalSeconds(text);
    // A refused time passes; only times that were taken are held to the rules below.
    if (!seconds)
        return true;
    if (!onTheCalendar(text))
        return fail(why, "the time " + text + " was taken, though its date is not on the calendar");
    const auto reference = referenceSeconds(text);
    // A time in a layout referenceSeconds does not read is checked for its calendar date only.
    if (reference && *seconds != *reference)
        return fail(why, "the time " + text + " was read as " + std::to_string(*seconds) + " s, not " +
                             std::to_string(*reference));
    return true;
}

bool checkEntry(const JournalEntry& e, std::string& why)
{
    if (e.time.empty() || e.kind.empty())
        return fail(why, "an entry without its time or kind was read");
    const std::string line = journalLine(e);
    // The journal keeps one entry to a line, so an LF inside a value has to be escaped, or a
    // reader would split the entry in two.
    if (line.find('\n') != std::string::npos)
        return fail(why, "an entry was written back on more than one line");
    const auto again = parseJournalLine(line);
    if (!again || !(*again == e))
        return fail(why, "the entry written back reads otherwise: " + line);
    const auto csv = csvRecord(journalCsvLine(e));
    // The order is that of the columns of journalCsvLine. A missing old value and an empty one
    // look the same in this form, unlike in the journal line compared above.
    const std::vector<std::string> members = {e.time,
                                              e.kind,
                                              e.user,
                                              e.host,
                                              e.program,
                                              e.version,
                                              e.port,
                                              e.board,
                                              e.address,
                                              e.caption,
                                              e.oldValue.value_or(""),
                                              e.newValue,
                                              e.result};
    if (!csv || *csv != members)
        return fail(why, "the entry's comma-separated line reads otherwise: " + journalCsvLine(e));
    return checkTimeText(e.time, why);
}

} // namespace

bool checkJournalInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::filesystem::create_directories(scratchFolder);
    // The older file holds the first half of the lines, cut at a line end, as a rotation leaves it.
    const auto cut = text.find('\n', text.size() / 2);
    // The cut is the first LF at or after the middle. In "aa", "bb", "cc", each with its LF, the
    // text has 9 bytes, the search starts at 4 and finds the LF at 5, so the older file gets two
    // lines and the newer one. Without such an LF everything goes to the older file.
    const std::string_view older = cut == std::string_view::npos ? text : text.substr(0, cut + 1);
    const std::string_view newer = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    const std::string olderPath = scratchFolder + "/journal.jsonl.1";
    const std::string path = scratchFolder + "/journal.jsonl";
    std::ofstream(olderPath, std::ios::binary | std::ios::trunc) << older;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << newer;

    // The third path does not exist and must add neither entries nor damaged lines.
    const JournalRead read = readJournalFiles({olderPath, path, scratchFolder + "/not-there"});
    std::vector<std::string> lines = journalLines(older);
    for (auto& l : journalLines(newer))
        lines.push_back(std::move(l));
    // No line may vanish or count twice: with five lines, four entries leave exactly one damaged.
    if (read.entries.size() + static_cast<std::size_t>(read.damaged) != lines.size())
        return fail(why, std::to_string(read.entries.size()) + " entries and " + std::to_string(read.damaged) +
                             " damaged lines read from " + std::to_string(lines.size()) + " lines");
    // Moves on only for lines that parse, so damaged lines between entries do not shift the
    // comparison, and the order across both files is checked as well.
    std::size_t next = 0;
    for (const auto& line : lines) {
        const auto entry = parseJournalLine(line);
        if (!entry)
            continue;
        if (next >= read.entries.size() || !(read.entries[next] == *entry))
            return fail(why, "the files read otherwise than their lines one by one");
        ++next;
        if (!checkEntry(*entry, why))
            return false;
    }
    // The first line as a --since text.
    return checkTimeText(lines.empty() ? std::string() : lines.front(), why);
}

} // namespace kolven::test
