/*
 * Checks the publish queue's spool folder against arbitrary contents, using a small model of the
 * file format as the yardstick. One queue loads the folder and must give the messages the model
 * expects; a second loads what the first wrote, takes a new sample, and has everything
 * acknowledged; a third must find nothing. Each queue works on the folder its predecessor left, so
 * the order of the three steps matters.
 */
#include "FuzzChecks.h"

#include "cli/PublishQueue.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace kolven::test {

namespace {

using kolven::cli::PublishQueue;

struct Message {
    std::string subtopic;
    std::string payload;
    bool operator==(const Message&) const = default;
};

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

void writeFile(const std::string& path, std::string_view text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Gives no value when the file cannot be opened, as opposed to an empty text for an empty file.
std::optional<std::string> fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the spool holds for the next run: the whole lines after the `acked` count
// that hold a blank after a topic part, each split at that blank.
std::vector<Message> expectedMessages(std::string_view samples, std::string_view acked, bool ackedFile)
{
    // from_chars leaves the count at 0 when the text starts with no digit or the number does not
    // fit; "12x" still gives 12.
    std::size_t skip = 0;
    if (ackedFile)
        std::from_chars(acked.data(), acked.data() + acked.size(), skip);
    std::vector<Message> out;
    std::size_t line = 0;
    std::size_t at = 0;
    // Text after the last line end is not a whole line and is left out.
    for (std::size_t end; (end = samples.find('\n', at)) != std::string_view::npos; at = end + 1) {
        const std::string_view entry = samples.substr(at, end - at);
        // The count is of lines, so a line that holds no message uses up one of the skipped places
        // too.
        if (line++ < skip)
            continue;
        // The first blank splits: "a b c" gives the topic part "a" and the payload "b c", while "
        // b" has no topic part and is left out.
        const auto blank = entry.find(' ');
        if (blank != std::string_view::npos && blank > 0)
            out.push_back({std::string(entry.substr(0, blank)), std::string(entry.substr(blank + 1))});
    }
    return out;
}

// Every message of the queue, oldest first, each handed over under its place's number.
std::vector<Message> handOverAll(PublishQueue& queue)
{
    std::vector<Message> out;
    int id = 0;
    // Ids run from 0 in the order of handing over; the acknowledgements later on count on that.
    while (auto* m = queue.nextToSend(queue.size() + 1)) {
        m->messageId = id++;
        out.push_back({m->subtopic, m->payload});
    }
    return out;
}

std::string spoolText(const std::vector<Message>& messages)
{
    std::string text;
    for (const auto& m : messages)
        text += m.subtopic + " " + m.payload + "\n";
    return text;
}

// The samples (not the notices) of `after` are those of `before` in their order, the new one last.
bool keepsOrder(const std::vector<Message>& before, const std::vector<Message>& after, const Message& pushed)
{
    if (after.empty() || !(after.back() == pushed))
        return false;
    std::size_t from = 0;
    for (std::size_t i = 0; i + 1 < after.size(); ++i) {
        // The year tells this run's notices from "dropped" messages that were in the spool before.
        if (after[i].subtopic == "dropped" && after[i].payload.rfind("{\"time\":\"2027-", 0) == 0)
            continue; // a notice of this run
        // Messages may be missing but not swapped. With A B C before, B C and the new one pass, as
        // A is stepped over; C B and the new one fail, because nothing is left to match B after C.
        while (from < before.size() && !(before[from] == after[i]))
            ++from;
        if (from == before.size())
            return false;
        ++from;
    }
    return true;
}

} // namespace

// The bound is 64 bytes for a first byte of 0, 4128 for 0xFE and 64 MiB for 0xFF, so both tight
// and roomy queues are tried.
bool checkPublishSpoolInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    if (bytes.empty())
        return true;
    // The first byte bounds the queue; the rest is "acked NUL samples.jsonl", or the samples alone.
    const std::size_t maxBytes = bytes[0] == 0xFF ? std::size_t{64} << 20 : 64 + std::size_t{bytes[0]} * 16;
    const std::string_view rest(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
    // The first NUL splits the two files. Without one no `acked` file is written, which differs
    // from writing an empty one.
    const auto nul = rest.find('\0');
    const bool ackedFile = nul != std::string_view::npos;
    const std::string_view acked = ackedFile ? rest.substr(0, nul) : std::string_view();
    const std::string_view samples = ackedFile ? rest.substr(nul + 1) : rest;

    std::error_code ec;
    // Files of an earlier input would otherwise be loaded along with this one.
    std::filesystem::remove_all(scratchFolder, ec);
    std::filesystem::create_directories(scratchFolder);
    const std::string samplesPath = scratchFolder + "/samples.jsonl";
    writeFile(samplesPath, samples);
    if (ackedFile)
        writeFile(scratchFolder + "/acked", acked);

    const auto expected = expectedMessages(samples, acked, ackedFile);
    std::vector<Message> loaded;
    {
        PublishQueue queue(scratchFolder, maxBytes);
        std::string error;
        if (!queue.load(error))
            return fail(why, "the spool could not be taken up: " + error);
        loaded = handOverAll(queue);
        if (loaded != expected)
            return fail(why, "the spool gave " + std::to_string(loaded.size()) + " messages, not the " +
                                 std::to_string(expected.size()) + " it holds");
        const auto written = fileText(samplesPath);
        // Loading must leave just the messages still to be sent in the file, without acknowledged
        // or unusable lines. A missing file counts as empty.
        if (written.value_or("") != spoolText(expected))
            return fail(why, "the spool was written again otherwise than it was taken up");
    }
    {
        // Taken up again, and a sample added at a bound that may drop the oldest.
        PublishQueue queue(scratchFolder, maxBytes);
        std::string error;
        if (!queue.load(error))
            return fail(why, "the spool written again could not be taken up: " + error);
        const auto again = handOverAll(queue);
        if (again != expected)
            return fail(why, "the spool written again gave other messages");
        // handOverAll has marked the messages as handed over; this lets the next handOverAll give
        // them again along with the new sample.
        queue.forgetUnderWay();
        const Message pushed{"sample",
                             "{\"time\":\"2027-01-03T21:04:05.250+01:00\",\"values\":{},\"quality\":\"good\"}"};
        queue.push(pushed.subtopic, pushed.payload, true, "2027-01-03T21:04:06.250+01:00");
        queue.sync(true);
        const auto now = handOverAll(queue);
        if (!keepsOrder(expected, now, pushed))
            return fail(why, "a sample added to the spool left its messages out of order");
        // No more samples can be dropped than were there before the push, as the new one must
        // stay.
        if (queue.droppedTotal() < 0 || static_cast<std::size_t>(queue.droppedTotal()) > expected.size())
            return fail(why, "the queue counts " + std::to_string(queue.droppedTotal()) + " samples dropped");
        // The broker takes them all: the spool is empty for the next run.
        for (int id = static_cast<int>(now.size()) - 1; id >= 0; --id)
            queue.acknowledge(id);
        queue.sync(true);
        if (queue.size() != 0)
            return fail(why, std::to_string(queue.size()) + " messages left after every one was acknowledged");
        (void)queue.takeError();
    }
    // A fresh queue sees just what reached the folder, so this shows that the acknowledgements
    // were stored and not merely held in memory.
    PublishQueue last(scratchFolder, maxBytes);
    std::string error;
    if (!last.load(error))
        return fail(why, "the emptied spool could not be taken up: " + error);
    if (last.size() != 0)
        return fail(why, "an emptied spool gave " + std::to_string(last.size()) + " messages");
    return true;
}

} // namespace kolven::test
