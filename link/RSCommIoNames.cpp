#include "RSComm.h"

#include "base/NumericText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <span>

namespace {

// A symbolic point number and the byte that holds it.
struct Point {
    // The digits after the letter read as a plain decimal number, so 81 for Y81.
    std::int16_t number;
    std::int16_t byte;
};

// The points of the boards with two points a decade: 0, 1, 10, 11, ... 150, 151 in
// the bytes first, first + 1, ... first + 31.
constexpr std::array<Point, 32> pairedPoints(std::int16_t first)
{
    // The tens select a pair and the last digit a byte within it: with first = 160, point 151 has
    // a = 15 and b = 1 and gets byte 160 + 30 + 1 = 191.
    std::array<Point, 32> points{};
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 2; ++b)
            points[static_cast<std::size_t>(2 * a + b)] = {static_cast<std::int16_t>(10 * a + b),
                                                           static_cast<std::int16_t>(first + 2 * a + b)};
    return points;
}

constexpr Point kBoard1Inputs[] = {{30, 49}, {31, 50}, {50, 51}, {51, 52}, {60, 53},
                                   {61, 54}, {70, 55}, {71, 56}, {80, 57}};
// Bytes continue where the inputs end, at 58. A point belongs to one side only: 80 is an input and
// 81 an output.
constexpr Point kBoard1Outputs[] = {{81, 58},  {90, 59},  {100, 60}, {110, 61}, {111, 62},
                                    {120, 63}, {121, 64}, {130, 65}, {140, 66}, {141, 67}};
// Inputs and outputs share these bytes, so X30 and Y30 both become B166. The internal points
// follow from 192 to 223.
constexpr auto kBoard2InputsOutputs = pairedPoints(160);
constexpr auto kBoard2Internal = pairedPoints(192);
constexpr Point kTwoInputs[] = {{10, 51}, {11, 52}};
constexpr Point kFourInputs[] = {{10, 51}, {11, 52}, {20, 53}, {21, 54}};
constexpr Point kThreeInputs[] = {{10, 51}, {11, 52}, {20, 53}};
constexpr Point kTwoOutputs[] = {{0, 49}, {1, 50}};
// Point 21 at byte 54 is an output here, whereas kFourInputs has it as an input.
constexpr Point kThreeOutputs[] = {{0, 49}, {1, 50}, {21, 54}};
constexpr Point kBoardEqualsInputs[] = {{0, 49}, {1, 50}, {10, 51}};
constexpr Point kBoardEqualsOutputs[] = {{11, 52}};

// Which byte a symbolic name of a letter means on a board type; a pair not listed has no translation.
struct IoTable {
    std::int16_t boardType;
    char letter;
    // Only a view: the point array must outlive the table, which the namespace-level constants do.
    std::span<const Point> points;
};

constexpr IoTable kIoTables[] = {
    {49, 'X', kBoard1Inputs},        {49, 'Y', kBoard1Outputs},      {50, 'X', kBoard2InputsOutputs},
    {50, 'Y', kBoard2InputsOutputs}, {50, 'I', kBoard2Internal},     {58, 'X', kTwoInputs},
    {58, 'Y', kTwoOutputs},          {59, 'X', kFourInputs},         {59, 'Y', kTwoOutputs},
    {66, 'X', kFourInputs},          {66, 'Y', kTwoOutputs},         {60, 'X', kThreeInputs},
    {60, 'Y', kThreeOutputs},        {65, 'X', kThreeInputs},        {65, 'Y', kThreeOutputs},
    {61, 'X', kBoardEqualsInputs},   {61, 'Y', kBoardEqualsOutputs},
};

// The letter must already be upper case, since it is compared exactly.
std::optional<std::int16_t> pointByte(std::int16_t boardType, char letter, std::int16_t number)
{
    for (const auto& table : kIoTables) {
        if (table.boardType != boardType || table.letter != letter)
            continue;
        for (const auto& point : table.points)
            if (point.number == number)
                return point.byte;
    }
    return std::nullopt;
}

// The memory map of the board types: for each letter the highest number per group of
// types and for the other types, from the lowest number on.
constexpr std::int16_t kSmallMemory[] = {49, 51, 52, 53, 54, 56, 58, 59, 60, 61, 65, 66};
constexpr std::int16_t kLargeMemory[] = {50, 68};
constexpr std::int16_t kWideIo[] = {49, 50};
constexpr std::int16_t kNarrowInternal[] = {51, 52, 53, 54, 56};
constexpr std::int16_t kNoIo[] = {0, 68};
// Lies below every rule's lowest number, so the range test in ValidAdd can never succeed.
constexpr std::int32_t kNever = -1;

struct GroupLimit {
    std::span<const std::int16_t> boardTypes;
    std::int32_t highest;
};

struct LetterRule {
    const char* letters;
    std::int32_t lowest;
    bool even;        // a word or double word starts on an even byte
    bool pointNumber; // the last digit names one of two points: 0 or 1
    // Searched in order, the first group holding the board type wins. An empty group matches no
    // type.
    GroupLimit groups[2];
    std::int32_t otherwise; // highest number for the board types of no group
};

// For example, B300 is refused on type 49 (limit 255), but accepted on type 50 (8275) and on type
// 57, which is in no group (65535). The limits for W and D are one lower than for B, leaving room
// for the second byte of a word.
constexpr LetterRule kLetterRules[] = {
    {"B", 32, false, false, {{kSmallMemory, 255}, {kLargeMemory, 8275}}, 65535},
    {"WD", 32, true, false, {{kSmallMemory, 254}, {kLargeMemory, 8274}}, 65534},
    {"F", 0, false, false, {{kSmallMemory, 120}, {}}, 991},
    {"I", 0, false, true, {{kWideIo, 151}, {kNarrowInternal, 21}}, kNever},
    {"XY", 0, false, true, {{kWideIo, 151}, {kNoIo, kNever}}, 21},
};
// Any other letter: only the number 0.
constexpr LetterRule kOtherLetters = {"", 0, false, false, {{}, {}}, 0};

const LetterRule& letterRule(char letter)
{
    for (const auto& rule : kLetterRules)
        if (std::string_view(rule.letters).find(letter) != std::string_view::npos)
            return rule;
    return kOtherLetters;
}

std::int32_t highestNumber(const LetterRule& rule, std::int16_t boardType)
{
    for (const auto& group : rule.groups)
        if (std::find(group.boardTypes.begin(), group.boardTypes.end(), boardType) != group.boardTypes.end())
            return group.highest;
    return rule.otherwise;
}

// The cast is needed because toupper is undefined for negative values, which a plain char can hold
// for characters beyond ASCII.
char upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

std::optional<std::int16_t> RSComm::Dec2Octal(std::int16_t DecNum) const
{
    // Computed as int so the range can be tested before narrowing: 26215 gives 32767 and still
    // fits, 26216 gives 32770 and does not.
    const int result = DecNum / 8 * 10 + DecNum % 8;
    if (result < std::numeric_limits<std::int16_t>::min() || result > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(result);
}

std::int16_t RSComm::Octal2Dec(std::int16_t OctNum) const
{
    // The result is never larger in magnitude than the input, so the cast loses nothing. A last
    // digit of 8 or 9 is simply added: 19 gives 17, as does 21.
    return static_cast<std::int16_t>(OctNum / 10 * 8 + OctNum % 10);
}

std::string RSComm::EquateAdd(const std::string& Var, std::int16_t TargetBoardIndex) const
{
    if (Var.empty())
        return Var;
    const char letter = upper(Var[0]);
    const std::string rest = Var.substr(1);
    const bool hasBit = rest.find('.') != std::string::npos;
    std::optional<std::int16_t> number;
    int bit = 0;
    if (hasBit) {
        // Cuts off the last two characters, the point and a one-digit bit number: "81.3" leaves
        // "81".
        number = kolven::roundToInt16(kolven::numericValue(rest.size() >= 2 ? rest.substr(0, rest.size() - 2) : ""));
        // Bit digits above 7 are held at 7, so Y81.9 on type 49 becomes B58.7.
        bit = std::min(7, static_cast<int>(kolven::numericValue(Var.substr(Var.size() - 1))));
    } else {
        number = kolven::roundToInt16(kolven::numericValue(rest));
    }
    if (!number)
        return Var;
    auto byte = pointByte(TargetBoardIndex, letter, *number);
    if (!byte)
        return Var;
    std::string address = "B" + std::to_string(*byte);
    if (hasBit)
        address += "." + std::to_string(bit);
    return address;
}

bool RSComm::ValidAdd(const std::string& Var, std::int16_t TargetBoardIndex) const
{
    if (Var.empty())
        return false;
    std::string digits = Var.substr(1);
    if (Var.find('.') != std::string::npos)
        digits = Var.size() >= 3 ? Var.substr(1, Var.size() - 3) : "";
    // 32 bits are needed here because the memory map reaches 65535, beyond the 16-bit point
    // numbers of EquateAdd.
    auto number = kolven::roundToInt32(kolven::numericValue(digits));
    if (!number)
        return false;
    const std::int32_t n = *number;
    const LetterRule& rule = letterRule(upper(Var[0]));
    if (rule.even && n % 2 != 0)
        return false;
    // Point numbers such as 20 and 21 pass, 22 does not.
    if (rule.pointNumber && n % 10 != 0 && n % 10 != 1)
        return false;
    return n >= rule.lowest && n <= highestNumber(rule, TargetBoardIndex);
}
