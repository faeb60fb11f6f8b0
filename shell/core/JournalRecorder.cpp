/*
 * Turns the accesses a link reports into journal entries: a completed read only updates the value
 * remembered for its address, while a write becomes an entry with that remembered value as the old
 * one. Entries for jobs and events take the same mutex, so each entry and the port and board set
 * just before it reach the journal together. A process-wide pointer names the current recorder for
 * other callers, and the destructor clears it.
 */
#include "JournalRecorder.h"

#include "AppState.h"
#include "ElementCaptions.h"

#include "base/TextCompare.h"
#include "link/SerialPort.h"

#include <cctype>

namespace kolven {

namespace {

std::string upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

JournalRecorder*& activeStorage()
{
    static JournalRecorder* recorder = nullptr;
    return recorder;
}

} // namespace

JournalRecorder::JournalRecorder(RSComm& link, ChangeJournal& journal) : m_link(link), m_journal(journal)
{
    m_link.setAccessObserver([this](const RSComm::AccessEvent& event) { observe(event); });
}

JournalRecorder::~JournalRecorder()
{
    // The observer captures this, so it is detached before the members it uses are destroyed.
    m_link.setAccessObserver({});
    // Another recorder may have become the active one since; its registration must stay.
    if (activeJournal() == this)
        setActiveJournal(nullptr);
}

const char* journalResult(RSComm::AccessResult result)
{
    switch (result) {
    case RSComm::AccessResult::Done:
        return "written";
    case RSComm::AccessResult::Refused:
        return "refused";
    case RSComm::AccessResult::Failed:
        break;
    }
    return "failed";
}

std::string JournalRecorder::captionOf(const std::string& address)
{
    if (equalsIgnoringCase(address, "W1298"))
        return "Passcode";
    for (std::size_t i = 0; i < gDataSet.Addresses.size(); ++i)
        if (equalsIgnoringCase(gDataSet.Addresses[i], address))
            return elementCaption(static_cast<int>(i));
    return {};
}

void JournalRecorder::noteLink()
{
    // With no port object, or with board type 0 below, the journal keeps what it was last told.
    if (gCommObj)
        m_journal.setPort(journalPortText(gCommObj->portNumber(), gCommObj->settings()));
    if (m_link.TargetboardType != 0)
        m_journal.setBoard(m_link.TargetboardName(m_link.TargetboardType));
}

void JournalRecorder::observe(const RSComm::AccessEvent& event)
{
    const std::lock_guard lock(m_mutex);
    const std::string key = upper(event.address);
    if (!event.write) {
        // A refused or failed read leaves the earlier value remembered.
        if (event.result == RSComm::AccessResult::Done)
            m_lastValues[key] = event.value;
        return;
    }
    JournalEntry entry;
    entry.kind = "write";
    entry.address = event.address;
    entry.caption = captionOf(event.address);
    entry.result = journalResult(event.result);
    if (event.secret) {
        entry.newValue = kSecretValue;
        // Forgotten whatever the result, so a value from before this write is not given as the old
        // value of a later one.
        m_lastValues.erase(key);
    } else {
        // Looked up before the new value replaces it. After a read of 5, a completed write of 7
        // logs 5 to 7; a refused write of 9 then logs 7 to 9 and leaves 7 remembered.
        if (auto it = m_lastValues.find(key); it != m_lastValues.end())
            entry.oldValue = it->second;
        entry.newValue = event.value;
        if (event.result == RSComm::AccessResult::Done)
            m_lastValues[key] = event.value;
    }
    noteLink();
    m_journal.append(std::move(entry));
}

void JournalRecorder::recordJob(const std::string& caption, std::optional<std::string> before, const std::string& after,
                                const std::string& result)
{
    const std::lock_guard lock(m_mutex);
    JournalEntry entry;
    entry.kind = "write";
    entry.caption = caption;
    entry.oldValue = std::move(before);
    entry.newValue = after;
    entry.result = result;
    noteLink();
    m_journal.append(std::move(entry));
}

void JournalRecorder::recordEvent(JournalEntry entry)
{
    const std::lock_guard lock(m_mutex);
    noteLink();
    m_journal.append(std::move(entry));
}

std::optional<std::string> JournalRecorder::lastValue(const std::string& address) const
{
    const std::lock_guard lock(m_mutex);
    if (auto it = m_lastValues.find(upper(address)); it != m_lastValues.end())
        return it->second;
    return std::nullopt;
}

JournalRecorder* activeJournal()
{
    return activeStorage();
}

void setActiveJournal(JournalRecorder* recorder)
{
    activeStorage() = recorder;
}

} // namespace kolven
