#pragma once

#include "BoardMemory.h"
#include "LimitSwitch.h"

#include <optional>
#include <string>
#include <vector>

namespace kolven::board {

// The board kept in a file between runs: a short tag, the 64 KiB and, after
// them, the limit-switch channels and configuration table (files of earlier
// versions hold the memory alone). Failures come back as a sentence naming the
// file and the reason.
class StateFile {
public:
    explicit StateFile(std::string path) : m_path(std::move(path)) {}

    bool exists() const;
    // Why the file cannot keep the board between runs: it is something other than a
    // regular file (a FIFO would hang the start), or its folder is missing or not
    // writable (the memory would be lost at exit). Empty when it can.
    std::optional<std::string> unusable() const;
    // Fills `memory` from the file; the memory is untouched on failure.
    std::optional<std::string> load(BoardMemory& memory) const;
    // Also fills `limitSwitch` when the file holds its programming; a file with the
    // memory alone leaves it as it is. Nothing is changed on failure.
    std::optional<std::string> load(BoardMemory& memory, LimitSwitch& limitSwitch) const;
    // Replaces the file as a whole (written beside it, then renamed), readable by the owner only.
    std::optional<std::string> save(const BoardMemory& memory) const;
    std::optional<std::string> save(const BoardMemory& memory, const LimitSwitch& limitSwitch) const;

private:
    std::optional<std::string> load(BoardMemory& memory, LimitSwitch* limitSwitch) const;
    std::optional<std::string> write(const std::vector<std::uint8_t>& content) const;

    std::string m_path;
};

} // namespace kolven::board
