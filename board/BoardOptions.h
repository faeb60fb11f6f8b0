#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kolven::board {

// The command line of kolven-board.
struct BoardOptions {
    int baud = 9600;
    bool timing = true; // false: --no-timing, replies at once
    int spindles = 24;
    bool spindlesGiven = false;
    std::string linkPath;    // --link: a symbolic link to the device
    std::string statePath;   // --state: memory kept between runs
    std::string controlPath; // --control: the control socket
    bool trace = false;
    bool help = false;
    bool version = false;
    std::uint64_t seed = 1;
    // Not a round figure: the resolver turns once per can, and at 1200 cans a minute
    // every 50 ms tick would find it at the same angle.
    int speed = 1150;
    std::uint16_t passcode = 0;
    bool realTimeClock = false;  // --rtc: the clock in B43008..B43017
    bool events = false;         // --events: jams, faults, Q.C. samples, key switches, speed changes
    int shiftMinutes = 0;        // --shift-minutes: a shift ends by itself this often; 0: never
    std::string demoProgramBase; // --write-demo-program: write the demo program's files there and end
};

// Parses the arguments after the program name; a text says what is wrong.
std::variant<BoardOptions, std::string> parseBoardOptions(const std::vector<std::string>& args);

// The --help text.
std::string boardUsage();

} // namespace kolven::board
