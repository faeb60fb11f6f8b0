/*
 * Appends one line per recorded change to a journal file and works out where that file lives.
 * append() completes the entry from what the object holds, makes the folder and hands the finished
 * line to appendJournalLine with the size limit. A failure reaches the caller as false and goes to
 * the report callback once; m_reported carries that state from call to call.
 */
#include "ChangeJournal.h"

#include "JournalFile.h"
#include "KolvenVersion.h"

#include "base/IsoLocalTime.h"
#include "base/ProgramFolder.h"
#include "base/TextFile.h"
#include "base/UserFolders.h"

#include <filesystem>

namespace kolven {

namespace fs = std::filesystem;

ChangeJournal::ChangeJournal(std::string folder, std::string program, Report report)
    : m_folder(std::move(folder)), m_program(std::move(program)), m_report(std::move(report)),
      m_now([] { return std::chrono::system_clock::now(); }), m_user(loginName()), m_host(hostName())
{
}

bool ChangeJournal::append(JournalEntry entry)
{
    // A value the caller has set wins, so an entry can bring its own time or port.
    auto fill = [](std::string& field, const std::string& value) {
        if (field.empty())
            field = value;
    };
    fill(entry.time, journalTime(m_now()));
    fill(entry.user, m_user);
    fill(entry.host, m_host);
    fill(entry.program, m_program);
    fill(entry.version, KOLVEN_VERSION_TEXT);
    fill(entry.port, m_port);
    fill(entry.board, m_board);

    // The error code is not looked at; the append below decides whether the entry counts as
    // written.
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    const std::string failure = appendJournalLine(path(), journalLine(entry), m_maxBytes);
    if (failure.empty())
        return true;
    // m_reported is not reset, so a second failing append returns false without another message.
    if (!m_reported && m_report) {
        m_reported = true;
        m_report(journalFailureText(path(), failure));
    }
    m_reported = true;
    return false;
}

std::string journalTime(std::chrono::system_clock::time_point at)
{
    return isoLocalTime(at);
}

std::string journalFolder()
{
    // An unreadable setting leaves the journal in the user's own folder.
    const std::string setting = supportFile("Journal.cfg");
    std::error_code ec;
    std::string text;
    if (fs::is_regular_file(setting, ec) && !readTextFile(setting, text)) {
        // Without a line end, find_first_of gives npos and substr takes the whole text. A blank
        // first line falls through to the user's folder.
        std::string first = text.substr(0, text.find_first_of("\r\n"));
        while (!first.empty() && (first.back() == ' ' || first.back() == '\t'))
            first.pop_back();
        if (!first.empty())
            return first;
    }
    const std::string own = userDataFolder();
    return own.empty() ? programFolder() : own;
}

std::string journalPortText(int portNumber, const std::string& settings)
{
    return "port " + std::to_string(portNumber) + ", " + settings;
}

std::string journalFailureText(const std::string& path, const std::string& reason)
{
    return "The change journal cannot be written (" + reason + ")." + "\r\n\r\n" +
           "The controller writes go on; they are not recorded in " + path + " until the program is started again.";
}

} // namespace kolven
