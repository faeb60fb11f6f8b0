#include "RSComm.h"

#include <chrono>

using kolven::Answer;
using kolven::Buttons;
using kolven::Icon;

namespace {

using namespace std::chrono_literals;
namespace protocol = kolven::protocol;

constexpr auto kReadyWait = 3000ms;
constexpr auto kReadyRetryWait = 2000ms;
// A recalled position whose high byte is above this is no position of the board.
constexpr int kHighestPositionHigh = 16;
// Must stay a whole multiple of kBlockEntries: the download loop runs 24 / 6 = 4 times, and a
// remainder would never be sent.
constexpr std::size_t kConfigDownloadEntries = 24;
constexpr std::size_t kBlockEntries = 6;

const char* const kCommTitle = "WARNING - Communication Error!";
const char* const kLineBreaks = "\r\n\r\n";

// Words go out low byte first, so a value of 300 is split into 44 here and 1 in high().
std::uint8_t low(unsigned value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t high(unsigned value)
{
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

} // namespace

void RSComm::limitSwitchMessage(const std::string& title, const std::string& text, Icon icon)
{
    m_prompter.ask(title, text, Buttons::Ok, icon);
}

// Turns the marker text of a failed read into an empty optional, so that callers can stop before
// they calculate with it.
std::optional<int> RSComm::limitSwitchValue(std::uint8_t CommandByte)
{
    const std::string text = PLSReadWord(CommandByte);
    if (text == protocol::kFailedValue)
        return std::nullopt;
    return std::stoi(text);
}

// Repeats a two-step query until the board reports ready. A wrong reply at either step restarts
// from the first query, and time is checked only between rounds, so a round under way is finished
// first.
bool RSComm::WaitPLSReady()
{
    kolven::Deadline deadline(m_clock, kReadyWait);
    for (;;) {
        // Tested before the deadline, so that a fault already recorded ends the wait without
        // asking the user.
        if (CommError)
            return false;
        if (deadline.passed()) {
            Answer answer = m_prompter.ask(kCommTitle, "Cannot Determine PLS READY Mode Within Target Board.",
                                           Buttons::RetryCancel, Icon::Critical);
            if (answer != Answer::Retry) {
                // Giving up counts as a communication error, which makes the operations that test
                // CommError first refuse to start.
                CommError = true;
                return false;
            }
            // After Retry the wait starts afresh, with the shorter 2 s limit instead of the first
            // 3 s.
            deadline = kolven::Deadline(m_clock, kReadyRetryWait);
        }
        if (ExchangeByte(protocol::kLimitSwitchReadyQuery) != protocol::kAck)
            continue;
        if (ExchangeByte(protocol::kAck) != protocol::kLimitSwitchReady)
            continue;
        // The board closes the query with one more byte; what it answers carries nothing.
        ExchangeByte(protocol::kAck);
        return !CommError;
    }
}

bool RSComm::sendLimitSwitchBytes(kolven::LinkMode ModeId, std::uint8_t CommandByte,
                                  std::span<const std::uint8_t> Bytes)
{
    if (CommError || !SetPLCMode(ModeId, CommandByte))
        return false;
    for (std::uint8_t b : Bytes) {
        std::int16_t reply = ExchangeByte(b);
        if (reply == protocol::kNoReply)
            return false;
        if (reply != protocol::kAck) {
            m_engine.forgetMode();
            return false;
        }
    }
    return WaitPLSReady();
}

bool RSComm::PLSWriteWord(std::uint8_t CommandByte, std::uint16_t Value)
{
    const std::uint8_t bytes[] = {low(Value), high(Value)};
    return sendLimitSwitchBytes(kolven::LinkMode::LimitSwitchValueWrite, CommandByte, bytes);
}

bool RSComm::PLSSendChannel(std::uint8_t CommandByte, const std::array<std::uint8_t, 6>& Bytes)
{
    return sendLimitSwitchBytes(kolven::LinkMode::LimitSwitchChannel, CommandByte, Bytes);
}

// Block indexes the table of block commands without a check, so the caller must keep it in range;
// PLSConfigDownload passes 0 to 3.
bool RSComm::PLSSendBlock(int Block, const std::array<std::uint8_t, 6>& Bytes)
{
    return sendLimitSwitchBytes(kolven::LinkMode::LimitSwitchConfigBlock,
                                protocol::kLimitSwitchConfigBlocks[static_cast<std::size_t>(Block)], Bytes);
}

bool RSComm::PLSReadConfig()
{
    if (CommError || !SetPLCMode(kolven::LinkMode::LimitSwitchConfigUpload, protocol::kLimitSwitchConfigUpload))
        return false;
    // Each acknowledgement sent fetches one entry, straight into the member table. If a reply is
    // missing, the entries before it are new and the rest keep their earlier values.
    for (auto& entry : m_plsConfig) {
        std::int16_t reply = ExchangeByte(protocol::kAck);
        if (reply == protocol::kNoReply)
            return false;
        entry = reply;
    }
    return true;
}

bool RSComm::PLSRecall(std::uint8_t Chan)
{
    auto fail = [this](std::int16_t state) {
        m_channelRecallState = state;
        m_channelRecallPos = 0;
        return false;
    };
    constexpr std::int16_t kLinkFault = 0;
    constexpr std::int16_t kRefused = 2;

    if (!SetPLCMode(kolven::LinkMode::LimitSwitchRecall, protocol::kLimitSwitchRecall))
        return fail(kLinkFault);
    if (CommError)
        return fail(kRefused);
    std::int16_t reply = ExchangeByte(Chan);
    if (reply == protocol::kNoReply)
        return fail(kLinkFault);
    if (reply != protocol::kAck) {
        m_engine.forgetMode();
        return fail(kRefused);
    }
    std::int16_t replies[3] = {0, 0, 0}; // state, position low, position high
    for (auto& r : replies) {
        r = ExchangeByte(protocol::kAck);
        if (r == protocol::kNoReply)
            return fail(kLinkFault);
    }
    if (replies[2] > kHighestPositionHigh)
        return fail(kRefused);
    m_channelRecallState = replies[0];
    m_channelRecallPos = static_cast<std::int16_t>(replies[2] * 256 + replies[1]);
    return true;
}

bool RSComm::SingleSetpoint(std::uint8_t Chan, std::uint16_t OnSetpoint, std::uint16_t OffSetpoint, bool ClearChan)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return false;
    m_plsValueRefused = false;
    if (CommError)
        return false;
    // A scale factor that could not be read leaves nothing to check against: the link has failed.
    auto scale = limitSwitchValue(protocol::kLimitSwitchScaleFactor);
    if (!scale)
        return false;
    for (int setpoint : {int{OnSetpoint}, int{OffSetpoint}}) {
        if (setpoint > *scale - 1) {
            m_plsValueRefused = true;
            limitSwitchMessage("PLS Single Setpoint",
                               "Setpoint setting " + std::to_string(setpoint) + " is greater than scale factor." +
                                   kLineBreaks + "Channel can not be programmed.",
                               Icon::Exclamation);
            return false;
        }
    }
    if (ClearChan && !PLSSendChannel(protocol::kLimitSwitchSetpoint, {Chan, 0, 0, 0, 0, 0}))
        return false;
    return PLSSendChannel(protocol::kLimitSwitchSetpoint,
                          {Chan, low(OnSetpoint), high(OnSetpoint), low(OffSetpoint), high(OffSetpoint), 1});
}

bool RSComm::PulseTrain(std::uint8_t Chan, std::uint16_t ON_Division, std::uint16_t OFF_Division,
                        std::uint16_t START_Division)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return false;
    m_plsValueRefused = false;
    if (CommError)
        return false;
    auto scale = limitSwitchValue(protocol::kLimitSwitchScaleFactor);
    if (!scale)
        return false;
    const int S = *scale;
    const int on = ON_Division, off = OFF_Division, start = START_Division;
    const std::string notProgrammed = std::string(kLineBreaks) + "PLS Channel will not be Programmed.";

    struct Check {
        bool refused;
        std::string text;
    };
    const Check checks[] = {
        {on == 0 || off == 0, "ON Division and OFF Division Must be Greater Than 0."},
        {on != 0 && off != 0 && S % (on + off) != 0,
         "ON Division Plus OFF Division\r\nMust be a Multiple of " + std::to_string(S) + "."},
        {on >= 256 || off >= 256, "ON Division or OFF Division Must be Less Than 255."},
        {start > S - 1, "Start Position Must Not Be Greater Than " + std::to_string(S - 1) + "."},
    };
    for (const auto& check : checks) {
        if (check.refused) {
            m_plsValueRefused = true;
            limitSwitchMessage("PLS Pulse Train", check.text + notProgrammed, Icon::Exclamation);
            return false;
        }
    }
    if (!PLSSendChannel(protocol::kLimitSwitchPulseTrain,
                        {Chan, low(START_Division), high(START_Division), low(ON_Division), low(OFF_Division), 0})) {
        limitSwitchMessage("PLS Pulse Train", "Error Encountered while Programming Pulse Train." + notProgrammed,
                           Icon::Information);
        return false;
    }
    return !CommError;
}

bool RSComm::ClearPLSChan(std::uint8_t Chan)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return false;
    m_plsValueRefused = false;
    if (CommError)
        return false;
    return PLSSendChannel(protocol::kLimitSwitchSetpoint, {Chan, 0, 0, 0, 0, 0});
}

bool RSComm::RecallChannel(std::uint8_t Chan)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return false;
    m_plsValueRefused = false;
    if (CommError)
        return false;
    return PLSRecall(Chan);
}

bool RSComm::SetPLSOffset(std::uint16_t Position)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return false;
    m_plsValueRefused = false;
    if (CommError)
        return false;
    auto offset = limitSwitchValue(protocol::kLimitSwitchOffset);
    if (!offset)
        return false;
    auto position = limitSwitchValue(protocol::kLimitSwitchPosition);
    if (!position)
        return false;
    auto scale = limitSwitchValue(protocol::kLimitSwitchScaleFactor);
    if (!scale)
        return false;
    const int S = *scale;
    // A scale factor of 0 divides no turn into positions: no offset can be worked out from it.
    if (Position > S || S == 0) {
        m_plsValueRefused = true;
        limitSwitchMessage("Set PLS Offset",
                           "Desired Position cannot be greater than Scale Factor of " + std::to_string(S) + "." +
                               kLineBreaks + "PLS Offset will not be Programmed.",
                           Icon::Exclamation);
        return false;
    }
    // The shaft stands at offset + position steps from the board's zero; the new offset
    // puts Position there.
    const int newOffset = (S + (*offset + *position) % S - Position) % S;
    return PLSWriteWord(protocol::kLimitSwitchWriteOffset, static_cast<std::uint16_t>(newOffset));
}

bool RSComm::PLSConfigDownload(std::span<const std::int16_t> CfgParam, std::uint16_t ScaleFactor)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return false;
    m_plsValueRefused = false;
    if (CommError)
        return false;
    // Each entry travels as one byte: anything else would reach the board as another value.
    bool fits = CfgParam.size() >= kConfigDownloadEntries;
    for (std::size_t i = 0; fits && i < kConfigDownloadEntries; ++i)
        fits = CfgParam[i] >= 0 && CfgParam[i] <= 255;
    if (!fits) {
        m_plsValueRefused = true;
        return false;
    }
    for (std::size_t block = 0; block < kConfigDownloadEntries / kBlockEntries; ++block) {
        std::array<std::uint8_t, kBlockEntries> bytes{};
        for (std::size_t i = 0; i < kBlockEntries; ++i)
            bytes[i] = static_cast<std::uint8_t>(CfgParam[block * kBlockEntries + i]);
        if (!PLSSendBlock(static_cast<int>(block), bytes))
            return false;
    }
    return PLSWriteWord(protocol::kLimitSwitchWriteScaleFactor, ScaleFactor);
}

RSComm::PLSConfigTable RSComm::PLSConfigUpload()
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return m_plsConfig;
    m_plsValueRefused = false;
    if (CommError)
        return m_plsConfig;
    if (!PLSReadConfig())
        limitSwitchMessage("PLS Upload", "Not able to Upload Configuration from PLS.", Icon::Exclamation);
    return m_plsConfig;
}
