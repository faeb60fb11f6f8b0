#pragma once

#include <cstdint>
#include <string>

namespace kolven {

// Appends `line` and a line feed to the journal file at `path` as one write, then
// syncs it to the disk. Several processes may append at once: each line goes whole
// under an exclusive lock. When the file has reached `maxBytes` it is first renamed
// to `path` + ".1" (replacing the older one) and a new file begun. Returns the
// reason when the line could not be written, else an empty text.
// (JournalFilePosix.cpp, JournalFileWin32.cpp)
std::string appendJournalLine(const std::string& path, const std::string& line, std::uintmax_t maxBytes);

// The login name and the host name of this run, for the journal's lines.
std::string loginName();
std::string hostName();

} // namespace kolven
