#pragma once

#include "base/UniqueFd.h"

#include <string>

namespace kolven::board {

// Counts the opens and closes of the pseudo-terminal's slave by other programs.
// The board keeps its own end of the slave open, so the line never sees the last
// close that a real serial port sees when its program ends (or is killed): this
// tells when it would have, so that what that close resets can be reset by hand.
class LineOpeners {
public:
    LineOpeners() = default;
    LineOpeners(const LineOpeners&) = delete;
    LineOpeners& operator=(const LineOpeners&) = delete;

    // Starts watching `device` (nobody has it open yet); the reason when that fails.
    std::string watch(const std::string& device);
    // Stops watching (the line is unplugged).
    void forget();
    // The descriptor to poll for input; -1 when nothing is watched.
    int fd() const { return m_fd.get(); }
    // Takes the pending events; true when the last other opener has just closed the line.
    bool lastClosed();

private:
    UniqueFd m_fd;
    int m_openers = 0;
};

} // namespace kolven::board
