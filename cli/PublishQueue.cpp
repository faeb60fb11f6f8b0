#include "PublishQueue.h"

#include "OutputFormat.h"
#include "SpoolFile.h"

#include "base/SafeFileWrite.h"
#include "base/TextFile.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kolven::cli {

namespace {

// Messages a batch holds before it is written and synced.
constexpr std::size_t kBatchSize = 10;

std::size_t sizeOf(const QueuedMessage& m)
{
    return m.subtopic.size() + m.payload.size() + 2;
}

std::size_t countIn(const std::string& text)
{
    std::size_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool readWhole(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

PublishQueue::PublishQueue(std::string folder, std::size_t maxBytes) : m_folder(std::move(folder)), m_maxBytes(maxBytes)
{
}

bool PublishQueue::load(std::string& error)
{
    if (m_folder.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    if (!std::filesystem::is_directory(m_folder, ec)) {
        error = "the spool folder " + m_folder + " cannot be made";
        return false;
    }
    std::string text;
    if (!readWhole(samplesPath(), text))
        return true;
    std::string acked;
    const std::size_t skip = readWhole(ackedPath(), acked) ? countIn(acked) : 0;
    std::size_t line = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break; // a line cut short when the last run was killed while writing it
        const std::string entry = text.substr(at, end - at);
        at = end + 1;
        if (line++ < skip)
            continue;
        const std::size_t blank = entry.find(' ');
        if (blank == std::string::npos || blank == 0)
            continue;
        QueuedMessage m{entry.substr(0, blank), entry.substr(blank + 1), true, true};
        m_bytes += sizeOf(m);
        m_messages.push_back(std::move(m));
    }
    // The file is written again as it now stands: the acknowledged head and any cut line go.
    if (!m_messages.empty() || line > 0)
        rewriteSpool();
    return m_error.empty() || (error = takeError(), false);
}

void PublishQueue::push(const std::string& subtopic, const std::string& payload, bool spooling, const std::string& time)
{
    m_messages.push_back({subtopic, payload});
    m_bytes += sizeOf(m_messages.back());
    const bool spoolHolds = m_diskLines > m_ackedLines;
    if (!m_folder.empty() && (spooling || spoolHolds))
        appendToBatch(m_messages.back());
    if (m_bytes > m_maxBytes)
        dropOldest(time);
}

void PublishQueue::appendToBatch(QueuedMessage& message)
{
    message.onDisk = true;
    m_batch += message.subtopic + " " + message.payload + "\n";
    ++m_batchCount;
    ++m_diskLines;
}

void PublishQueue::spoolAll()
{
    if (m_folder.empty())
        return;
    for (auto& m : m_messages)
        if (!m.onDisk && !m.acknowledged)
            appendToBatch(m);
}

void PublishQueue::sync(bool force)
{
    if (m_folder.empty())
        return;
    if (m_batchCount > 0 && m_ackedLines >= m_diskLines) {
        // A batch the disk did not take, all of it taken by the broker since: nothing to keep.
        m_batch.clear();
        m_batchCount = 0;
        m_ackedChanged = true;
    }
    if (m_batchCount > 0 && (force || m_batchCount >= kBatchSize)) {
        std::string why;
        // A batch the disk did not take stays for the next sync: its lines keep their place.
        if (appendAndSync(samplesPath(), m_batch, why)) {
            m_batch.clear();
            m_batchCount = 0;
            for (auto& m : m_messages)
                m.written = m.written || m.onDisk;
            wrote();
        } else {
            failed(why);
        }
    }
    // The count goes to the disk as soon as it changes, so that a run killed after the
    // broker took the spool's head does not send it again. The head of the file is all
    // it counts, also while a batch waits.
    if (m_ackedChanged) {
        if (m_ackedLines >= m_diskLines && m_batchCount == 0) {
            // All taken: the spool starts afresh.
            std::error_code ec;
            std::filesystem::remove(samplesPath(), ec);
            m_diskLines = m_ackedLines = 0;
        }
        if (writeTextFileSafely(ackedPath(), std::to_string(m_ackedLines) + "\n"))
            failed(ackedPath() + ": cannot be written");
        else
            wrote();
        m_ackedChanged = false;
    }
}

std::size_t PublishQueue::unsaved() const
{
    std::size_t n = 0;
    for (const auto& m : m_messages)
        n += !m.acknowledged && !m.written ? 1 : 0;
    return n;
}

void PublishQueue::failed(const std::string& why)
{
    if (!m_failing)
        m_error = why;
    m_failing = true;
}

void PublishQueue::wrote()
{
    m_failing = false;
}

QueuedMessage* PublishQueue::nextToSend(std::size_t window)
{
    std::size_t underWay = 0;
    for (auto& m : m_messages) {
        if (m.messageId < 0)
            return underWay < window ? &m : nullptr;
        if (!m.acknowledged)
            ++underWay;
    }
    return nullptr;
}

void PublishQueue::acknowledge(int messageId)
{
    for (auto& m : m_messages)
        if (m.messageId == messageId && !m.acknowledged) {
            m.acknowledged = true;
            break;
        }
    while (!m_messages.empty() && m_messages.front().acknowledged) {
        if (m_messages.front().onDisk) {
            ++m_ackedLines;
            m_ackedChanged = true;
        }
        m_bytes -= sizeOf(m_messages.front());
        m_messages.pop_front();
    }
}

void PublishQueue::forgetUnderWay()
{
    for (auto& m : m_messages)
        if (!m.acknowledged)
            m.messageId = -1;
}

void PublishQueue::dropOldest(const std::string& time)
{
    long long dropped = 0;
    long long earlier = 0;
    const std::size_t goal = m_maxBytes - m_maxBytes / 10;
    auto at = m_messages.begin();
    while (at != m_messages.end() && at->messageId >= 0)
        ++at; // those under way stay
    while (at != m_messages.end() && m_bytes > goal && std::next(at) != m_messages.end()) {
        if (at->subtopic == "dropped")
            earlier += countIn(at->payload.substr(at->payload.find("\"count\":") + 8));
        else
            ++dropped;
        m_bytes -= sizeOf(*at);
        at = m_messages.erase(at);
    }
    if (dropped + earlier == 0)
        return;
    m_droppedTotal += dropped;
    QueuedMessage notice{"dropped",
                         "{\"time\":" + jsonString(time) + ",\"count\":" + std::to_string(dropped + earlier) + "}"};
    m_bytes += sizeOf(notice);
    const bool spooled = !m_folder.empty() && m_diskLines > m_ackedLines;
    m_messages.insert(at, std::move(notice));
    if (spooled)
        rewriteSpool();
}

void PublishQueue::rewriteSpool()
{
    std::string text;
    for (auto& m : m_messages) {
        m.onDisk = true;
        m.written = false;
        text += m.subtopic + " " + m.payload + "\n";
    }
    m_batch.clear();
    m_batchCount = 0;
    m_diskLines = m_messages.size();
    m_ackedLines = 0;
    // The count first: a stop between the two writes sends some again rather than losing them.
    if (writeTextFileSafely(ackedPath(), "0\n")) {
        failed(ackedPath() + ": cannot be written");
        return;
    }
    std::error_code ec;
    if (text.empty()) {
        std::filesystem::remove(samplesPath(), ec);
    } else if (writeTextFileSafely(samplesPath(), text)) {
        failed(samplesPath() + ": cannot be written");
        return;
    }
    for (auto& m : m_messages)
        m.written = true;
    wrote();
    m_ackedChanged = false;
}

std::string PublishQueue::takeError()
{
    std::string e;
    e.swap(m_error);
    return e;
}

} // namespace kolven::cli
