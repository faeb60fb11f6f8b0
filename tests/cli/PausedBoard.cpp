/*
 * Drives a board process by text commands to bring it to a fixed, paused state and to read back
 * its memory and fault count. Call ready() first, since the constructor does not pause the board.
 */
#include "PausedBoard.h"

#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kolven::test {

namespace {
const std::map<std::string, std::string> kStart = {{"W1092", "600"}, {"B1011", "5"}, {"D1100", "123456"}};
} // namespace

PausedBoard::PausedBoard() : process({"--no-timing", "--speed", "0"}) {}

bool PausedBoard::ready()
{
    if (!process.started() || process.control("pause") != "ok")
        return false;
    for (const auto& [address, value] : kStart)
        if (process.control("set " + address + " " + value) != "ok")
            return false;
    return true;
}

std::vector<std::uint8_t> PausedBoard::memory()
{
    const std::string path = folder.file("memory.bin");
    EXPECT_EQ(process.control("dump " + path), "ok");
    return readBytes(path);
}

int PausedBoard::injected()
{
    const std::string stats = process.control("stats");
    const auto at = stats.find("faults=");
    // The number starts 7 characters on, after "faults="; a reply without that field counts as 0.
    return at == std::string::npos ? 0 : std::stoi(stats.substr(at + 7));
}

} // namespace kolven::test
