#pragma once

#include "BoardMemory.h"

#include <optional>
#include <string>

namespace kolven::board {

// The board's memory kept in a file between runs: a short tag and the 64 KiB.
// Failures come back as a sentence naming the file and the reason.
class StateFile {
public:
    explicit StateFile(std::string path) : m_path(std::move(path)) {}

    bool exists() const;
    // Fills `memory` from the file; the memory is untouched on failure.
    std::optional<std::string> load(BoardMemory& memory) const;
    // Replaces the file as a whole (written beside it, then renamed), readable by the owner only.
    std::optional<std::string> save(const BoardMemory& memory) const;

private:
    std::string m_path;
};

} // namespace kolven::board
