#include "RSComm.h"

#include "base/CodeTextFile.h"
#include "base/NumericText.h"
#include "base/ProgramFolder.h"

#include <iterator>

namespace {

struct BoardType {
    const char* name;
    // Empty for types without an index, which LCFBoardIndex's callers cannot tell from a code
    // outside the table.
    const char* lcfIndex;
};

// Board-type codes 49 ("1") to 69 ("E").
constexpr BoardType kBoardTypes[] = {
    {"R7731", "1"},      // 49 "1"
    {"R7733", "1"},      // 50 "2"
    {"R7735", "?"},      // 51 "3"
    {"R7752", "2"},      // 52 "4"
    {"R7754", "3"},      // 53 "5"
    {"R7737", "D"},      // 54 "6"
    {"R7768", ""},       // 55 "7"
    {"R7756", "F"},      // 56 "8"
    {"Not Defined", ""}, // 57 "9"
    {"K6251", "@"},      // 58 ":"
    {"K6253", "A"},      // 59 ";"
    {"K6255", "B"},      // 60 "<"
    {"K6262(PLC)", "C"}, // 61 "="
    {"K6262(PLS)", ""},  // 62 ">"
    {"K6273", ""},       // 63 "?"
    {"K6275", ""},       // 64 "@"
    {"V5382", "E"},      // 65 "A"
    {"K6264(PLC)", ""},  // 66 "B"
    {"K6264(PLS)", ""},  // 67 "C"
    {"K6290(PLC)", "G"}, // 68 "D"
    {"K6290(PLS)", ""},  // 69 "E"
};
// The row of a code is the code minus this value, so rows must keep their order and code 57 needs
// its place-holder: 68 - 49 = 19 is K6290(PLC).
constexpr int kFirstBoardType = 49;

const BoardType* boardType(std::int16_t code)
{
    int index = code - kFirstBoardType;
    if (index < 0 || index >= static_cast<int>(std::size(kBoardTypes)))
        return nullptr;
    return &kBoardTypes[index];
}

// The character of a board-type code; codes that are no printable character show as "#" and their number.
std::string codeCharacter(std::int16_t code)
{
    // 70 gives "F", while 200 gives "#200".
    if (code >= 32 && code <= 126)
        return std::string(1, static_cast<char>(code));
    return "#" + std::to_string(code);
}

// A value that roundToInt16 cannot deliver becomes 0, the same as a genuine zero.
std::int16_t wholeValue(const std::string& text)
{
    return kolven::roundToInt16(kolven::numericValue(text)).value_or(0);
}

} // namespace

std::int16_t RSComm::FaultCode()
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return 0;
    return wholeValue(ReadRegister("B8176"));
}

std::string RSComm::FaultDescription(std::int16_t FltCode)
{
    const std::string code = kolven::hexCode(FltCode);
    const std::string prefix = "Fault Code (" + code + "H): ";
    auto found = kolven::lookupCodeText(kolven::supportFile("FaultErrCodes.txt"), code, kolven::CodeMatch::First);
    switch (found.status) {
    case kolven::CodeLookup::Status::FileMissing:
        return prefix + "--- Fault File Not Found ---";
    case kolven::CodeLookup::Status::Found:
        return prefix + found.description;
    case kolven::CodeLookup::Status::NoRecord:
        return prefix;
    case kolven::CodeLookup::Status::ReadError:
        break;
    }
    BusyGuard guard(m_engine);
    m_prompter.ask("RSComm FaultDescription", kolven::errorBoxText(found.error), kolven::Buttons::Ok,
                   kolven::Icon::Information);
    return prefix;
}

std::string RSComm::TargetboardName(std::int16_t BoardType) const
{
    if (const auto* type = boardType(BoardType))
        return type->name;
    return codeCharacter(BoardType) + " Is Not Defined.";
}

std::string RSComm::LCFBoardIndex(std::int16_t BoardType) const
{
    if (const auto* type = boardType(BoardType))
        return type->lcfIndex;
    return {};
}

std::int16_t RSComm::FirmwareRev()
{
    BusyGuard guard(m_engine);
    if (!guard.acquired() || !OnlineMode || CommError)
        return -1;
    std::string text = ReadRegister("B8159");
    if (text.empty())
        return -1;
    return wholeValue(text);
}

// The caller must already hold the BusyGuard; a second one taken here would not be acquired. The
// command byte selects the word, then each acknowledge fetches one byte, low byte first.
std::string RSComm::PLSReadWord(std::uint8_t CommandByte)
{
    const std::string failed = kolven::protocol::kFailedValue;
    if (CommError || !SetPLCMode(kolven::LinkMode::LimitSwitch, CommandByte))
        return failed;
    std::int16_t lo = ExchangeByte(kolven::protocol::kAck, false, false);
    if (lo == kolven::protocol::kNoReply)
        return failed;
    std::int16_t hi = ExchangeByte(kolven::protocol::kAck, false, false);
    if (hi == kolven::protocol::kNoReply)
        return failed;
    // Computed as int, so words above 32767 stay positive: low 44 and high 1 give "300", and 255
    // with 255 gives "65535".
    return std::to_string(hi * 256 + lo);
}

std::string RSComm::PLSScaleFactor()
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return kolven::protocol::kFailedValue;
    return PLSReadWord(kolven::protocol::kLimitSwitchScaleFactor);
}

std::string RSComm::PLSOffset()
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return kolven::protocol::kFailedValue;
    return PLSReadWord(kolven::protocol::kLimitSwitchOffset);
}

std::string RSComm::PLSPos()
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return kolven::protocol::kFailedValue;
    return PLSReadWord(kolven::protocol::kLimitSwitchPosition);
}

std::string RSComm::PLSRpm()
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return kolven::protocol::kFailedValue;
    return PLSReadWord(kolven::protocol::kLimitSwitchRpm);
}
