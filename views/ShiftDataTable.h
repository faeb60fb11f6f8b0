#pragma once

#include "shell/core/DataSet.h"

#include <array>
#include <string>

namespace kolven::views {

// Data indices 0..120 of the Shift Data view; index k is also element k of the data set
// (except index 0: the view reads the tripped spindle there, element 0 holds the trip offset).
constexpr int kShiftDataCount = kolven::kShiftElementCount;
constexpr int kSpindleColumns = 3;
constexpr int kSpindlesPerColumn = 12;

// One value of the view: where it is read and how its row is captioned.
struct ShiftDataEntry {
    char kind; // 'B', 'W' or 'D'
    int byteAddress;
    const char* label; // caption of a total; nullptr for a per-spindle entry
    int spindle;       // 1..36 for a per-spindle entry, 0 otherwise
};

// One tab: its caption, the design caption of its container, and its index range.
struct ShiftDataTab {
    const char* caption;
    const char* containerCaption;
    int first;
    int last;
};

inline constexpr std::array<ShiftDataTab, 3> kShiftDataTabs{{
    {"&Trips Per Spindle", "Trips Per Spindle", 0, 36},
    {"&Current Shift", "Current Shift", 37, 78},
    {"&Last Shift", "Last Shift", 79, 120},
}};

// The trip offset of spindle 1: the view's one entry field.
inline constexpr const char* kTripOffsetAddress = "B1011";
inline constexpr const char* kTripOffsetCaption = "Spindle #1 Trip &Offset:";
inline constexpr const char* kTripOffsetTitle = "Spindle #1 Trip Offset:";
inline constexpr int kTripOffsetElement = 0;

// Momentary commands, written "1" while the mouse button is down and "0" when it is let go.
inline constexpr const char* kResetTripsAddress = "B1016.0";
inline constexpr const char* kEndOfShiftAddress = "F137";

namespace detail {

struct ShiftTotal {
    const char* label;
    int byteAddress;
};

// The manual and Q.C. counts sit above the restart count in the controller.
inline constexpr std::array<ShiftTotal, 6> kCurrentShiftTotals{{
    {"Total Good Cans:", 1100},
    {"Total Blow-offs:", 1104},
    {"Bad Can Blow-offs:", 1108},
    {"Manual Blow-offs:", 1116},
    {"Q.C. Blow-offs:", 1120},
    {"Restart Blow-offs:", 1112},
}};
inline constexpr std::array<ShiftTotal, 6> kLastShiftTotals{{
    {"Total Good Cans:", 1200},
    {"Total Blow-offs:", 1204},
    {"Bad Can Blow-offs:", 1208},
    {"Manual Blow-offs:", 1216},
    {"Q.C. Blow-offs:", 1220},
    {"Restart Blow-offs:", 1212},
}};

constexpr std::array<ShiftDataEntry, kShiftDataCount> makeShiftDataTable()
{
    std::array<ShiftDataEntry, kShiftDataCount> table{};
    int k = 0;
    table[k++] = {'B', 599, "Tripped Spindle:", 0};
    auto spindles = [&](int firstAddress) {
        for (int s = 1; s <= 36; ++s)
            table[k++] = {'W', firstAddress + 2 * (s - 1), nullptr, s};
    };
    auto totals = [&](const std::array<ShiftTotal, 6>& list) {
        for (const auto& t : list)
            table[k++] = {'D', t.byteAddress, t.label, 0};
    };
    spindles(1020);
    totals(kCurrentShiftTotals);
    spindles(1124);
    totals(kLastShiftTotals);
    spindles(1224);
    return table;
}

} // namespace detail

inline constexpr std::array<ShiftDataEntry, kShiftDataCount> kShiftDataTable = detail::makeShiftDataTable();

// The address text of data index k, as "W1020" or "D1100".
std::string shiftDataAddress(int k);
// The caption of data index k: a total's label or "#1".."#36".
std::string shiftDataCaption(int k);
// The tab (0..2) that shows data index k.
int shiftDataTabOf(int k);

} // namespace kolven::views
