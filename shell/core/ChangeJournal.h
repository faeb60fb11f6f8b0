#pragma once

#include "JournalEntry.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kolven {

// The change journal of one user: JSON lines appended to "journal.jsonl" in its
// folder, rotated by size. A journal that cannot be written is reported once
// (through `report`) and otherwise ignored: it never stops the work it records.
class ChangeJournal {
public:
    using Report = std::function<void(const std::string& text)>;
    using Now = std::function<std::chrono::system_clock::time_point()>;

    ChangeJournal(std::string folder, std::string program, Report report);

    // The journal's file and the older one rotation keeps.
    std::string path() const { return m_folder + "/journal.jsonl"; }
    std::string olderPath() const { return path() + ".1"; }

    // What every line carries: the port in use and the board's ident, once known.
    void setPort(std::string port) { m_port = std::move(port); }
    void setBoard(std::string board) { m_board = std::move(board); }
    void setMaxBytes(std::uintmax_t bytes) { m_maxBytes = bytes; }
    void setNow(Now now) { m_now = std::move(now); }

    // Appends `entry`, its time, user, host, program, version, port and board filled
    // in where empty. True when the line was written.
    bool append(JournalEntry entry);
    // True when a write has failed and been reported.
    bool failed() const { return m_reported; }

private:
    std::string m_folder;
    std::string m_program;
    Report m_report;
    Now m_now;
    std::string m_user;
    std::string m_host;
    std::string m_port;
    std::string m_board;
    std::uintmax_t m_maxBytes = 4u * 1024u * 1024u;
    bool m_reported = false;
};

// Local time as ISO 8601 with milliseconds and the offset from UTC.
std::string journalTime(std::chrono::system_clock::time_point at);

// The folder the journal lives in: the folder named on the first line of the
// program folder's "Support/Journal.cfg" when it names one (a system-wide folder
// shared by all users), else the per-user data folder (kolven::userDataFolder),
// else the program folder.
std::string journalFolder();

// The port as the journal names it: "port 1, 9600,n,8,1".
std::string journalPortText(int portNumber, const std::string& settings);

// The text that reports a journal that cannot be written.
std::string journalFailureText(const std::string& path, const std::string& reason);

} // namespace kolven
