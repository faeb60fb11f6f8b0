#pragma once

#include <string>

namespace kolven {

// Opens the file at `path` for the small text files' reads and writes, without
// blocking on a FIFO, not inherited by child programs, never as a controlling
// terminal (FileOpenPosix.cpp, FileOpenWin32.cpp). The descriptor, or -1 with errno set.
int openForReading(const std::string& path);
// As above, for writing; creates a missing file.
int openForWriting(const std::string& path);

} // namespace kolven
