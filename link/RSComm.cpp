#include "RSComm.h"

#include "base/FieldReader.h"
#include "base/NumericText.h"
#include "base/ProgramFolder.h"
#include "base/SafeFileWrite.h"
#include "base/TextCompare.h"
#include "base/TextFile.h"

#include <filesystem>
#include <optional>

using kolven::Answer;
using kolven::Buttons;
using kolven::Icon;

namespace {

using kolven::protocol::kNoReply;

const char* const kEntryTitle = "ENTRY ALERT";
const char* const kDefaultSettings = "1,9600\r\n";

struct LinkSettings {
    int port = 1;
    std::string speed = "9600";
};

std::string settingsLine(const LinkSettings& settings)
{
    return std::to_string(settings.port) + "," + settings.speed + "\r\n";
}

// Why the settings were not taken from the file. `fileKept`: the file is there but
// could not be read (too large, unreadable, a link to nothing): it is the user's
// and is never replaced, not even with the defaults.
struct SettingsFailure {
    kolven::FileError error;
    bool fileKept = false;
};

// Reads the settings file into `settings`, writing the defaults when it is
// missing or empty (and its folder when that is missing too). A symbolic link is
// never written through.
std::optional<SettingsFailure> loadSettings(const std::string& path, LinkSettings& settings)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    const bool isLink = std::filesystem::is_symlink(status);
    if (!std::filesystem::exists(status)) {
        auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            std::filesystem::create_directories(folder, ec);
            if (ec)
                return SettingsFailure{kolven::systemError(ec.value(), ec.message() + " (" + folder.string() + ")")};
        }
        if (auto error = kolven::writeTextFileSafely(path, kDefaultSettings))
            return SettingsFailure{*error};
        return std::nullopt;
    }

    std::string content;
    if (auto error = kolven::readTextFile(path, content))
        return SettingsFailure{*error, true};
    kolven::FieldReader reader(content);
    auto portField = reader.next();
    if (!portField) {
        if (isLink)
            return std::nullopt; // the defaults, without replacing what the link points at
        if (auto error = kolven::writeTextFileSafely(path, kDefaultSettings))
            return SettingsFailure{*error};
        return std::nullopt;
    }
    std::string speedField = reader.lineEnded() ? std::string() : reader.next().value_or(std::string());

    double port = kolven::numericValue(*portField);
    auto rounded = kolven::roundToInt32(port);
    int number = rounded ? *rounded : (port > 0 ? 99 : 1);
    settings.port = number < 1 ? 1 : number > 99 ? 99 : number;
    double speed = kolven::numericValue(speedField);
    settings.speed = speed == 19200.0 ? "19200" : "9600";
    return std::nullopt;
}

// The digits of an entered value as a number; the grouping, unit and decimal
// signs an entry field shows (blank, %, comma, point, degree sign) are skipped.
// Empty when anything else is in the text.
std::optional<double> enteredNumber(const std::string& text)
{
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= '0' && c <= '9') {
            digits += static_cast<char>(c);
        } else if (c == ' ' || c == '%' || c == ',' || c == '.' || c == 0xB0) {
            continue;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xB0) {
            ++i; // the degree sign in UTF-8
        } else {
            return std::nullopt;
        }
    }
    return digits.empty() ? 0.0 : kolven::numericValue(digits);
}

struct ValueRange {
    char kind;
    double maximum;
    const char* alert;
};

constexpr ValueRange kValueRanges[] = {
    {'B', 255.0, "Entry out of Range (0-255)."},
    {'W', 65535.0, "Entry out of Range (0-65,535)."},
    {'D', 655359999.0, "Entry out of Range (0-655,359,999)."},
};

// The "ENTRY ALERT" text for a value that does not fit a value of `kind`; nullptr when it fits.
const char* outOfRange(char kind, double value)
{
    for (const auto& range : kValueRanges)
        if (range.kind == kind && value > range.maximum)
            return range.alert;
    return nullptr;
}

} // namespace

// A value as the board stores it, lowest byte first: a byte; a word; a double
// word as two words, value / 10000 above value % 10000.
RSComm::ValueBytes RSComm::encodeValue(char kind, std::uint32_t value)
{
    ValueBytes out;
    if (kind == 'B') {
        out.bytes[0] = static_cast<std::uint8_t>(value);
        out.count = 1;
    } else if (kind == 'W') {
        out.bytes[0] = static_cast<std::uint8_t>(value % 256);
        out.bytes[1] = static_cast<std::uint8_t>(value / 256);
        out.count = 2;
    } else {
        std::uint32_t lo = value % 10000, hi = value / 10000;
        out.bytes[0] = static_cast<std::uint8_t>(lo % 256);
        out.bytes[1] = static_cast<std::uint8_t>(lo / 256);
        out.bytes[2] = static_cast<std::uint8_t>(hi % 256);
        out.bytes[3] = static_cast<std::uint8_t>(hi / 256);
        out.count = 4;
    }
    return out;
}

RSComm::RSComm(kolven::Prompter& prompter, kolven::Clock& clock)
    : m_engine(prompter, clock), OnlineMode(m_engine.flags().OnlineMode), CommError(m_engine.flags().CommError),
      CommErrorAlert(m_engine.flags().CommErrorAlert), m_prompter(prompter), m_clock(clock)
{
}

std::string RSComm::CommSettingsFile() const
{
    return kolven::supportFile("RSPort.cfg");
}

bool RSComm::ParseAddress(const std::string& Add)
{
    // A bit number is the single last digit: 8 and 9 give masks beyond the byte,
    // which read as 0 and take only a write of 0 (the byte written back unchanged).
    auto decoded = kolven::decodeAddress(Add, m_addr.mask);
    if (!decoded)
        return false;
    m_addr = *decoded;
    return true;
}

std::string RSComm::ReadRegister(const std::string& Add)
{
    ReadRefused = false;
    m_engine.setAccessFault(AccessFault::None);
    if (m_engine.outOfStep())
        m_engine.regainStep(nullptr);
    for (int attempt = 1;; ++attempt) {
        bool late = false;
        std::string text = readAttempt(Add, late);
        if (!late)
            return text;
        // A reply came after a time-out: none of this attempt's bytes is the value. Once
        // the link is in step again the read is made once more.
        m_engine.regainStep(nullptr);
        if (CommError)
            return {};
        if (attempt == 2) {
            ReadRefused = true;
            m_engine.setAccessFault(AccessFault::LateReply);
            return {};
        }
    }
}

std::string RSComm::readAttempt(const std::string& Add, bool& late)
{
    late = false;
    bool reuse = m_engine.mode() == kolven::LinkMode::Read && kolven::equalsIgnoringCase(Add, ReadCache.LastText);
    if (reuse) {
        m_addr = ReadCache.parsed;
    } else {
        // An address that names no byte on the wire is refused before anything is sent.
        if (!ParseAddress(Add) || !m_addr.inRange())
            return {};
        kolven::DecodedAddress parsed = m_addr;
        if (m_engine.mode() != kolven::LinkMode::Read &&
            !SetPLCMode(kolven::LinkMode::Read, kolven::protocol::kReadCommand))
            return {};
        m_addr = parsed;
        ReadCache.parsed = parsed;
        ReadCache.ByteCountLess1 = parsed.byteCount() - 1;
    }
    ReadCache.LastText = Add;

    for (int i = 0; i <= ReadCache.ByteCountLess1; ++i) {
        std::int32_t a = m_addr.byte + i;
        auto hi = static_cast<std::uint8_t>(a / 256);
        auto lo = static_cast<std::uint8_t>(a % 256);
        std::int16_t echo = ExchangeByte(hi, false, false);
        if (echo == kNoReply)
            return {};
        if (m_engine.outOfStep()) {
            late = true;
            return {};
        }
        if (echo != hi) {
            ReadRefused = true;
            m_engine.setAccessFault(AccessFault::Refused);
            m_engine.regainStep(nullptr);
            return {};
        }
        m_engine.hideExchange(false, m_engine.secret());
        std::int16_t data = ExchangeByte(lo, false, false);
        m_engine.hideExchange(false, false);
        if (data == kNoReply)
            return {};
        if (m_engine.outOfStep()) {
            late = true;
            return {};
        }
        ReadCache.Bytes[i] = static_cast<std::uint8_t>(data);
    }

    const auto* b = ReadCache.Bytes;
    std::uint64_t value = 0;
    if (m_addr.isBit)
        value = (b[0] & m_addr.mask) != 0 ? 1 : 0;
    else if (m_addr.kind == 'W')
        value = b[1] * 256u + b[0];
    else if (m_addr.kind == 'D')
        value = (b[3] * 256ull + b[2]) * 10000ull + (b[1] * 256ull + b[0]);
    else
        value = b[0];
    return std::to_string(value);
}

void RSComm::entryAlert(const std::string& message)
{
    m_entryRefused = true;
    m_prompter.ask(kEntryTitle, "Error:\r" + message, Buttons::Ok, Icon::Critical);
}

void RSComm::WriteRegister(const std::string& Add, const std::string& DataValue)
{
    WriteFailed = false;

    auto entered = enteredNumber(DataValue);
    if (!entered) {
        entryAlert("Only Numerical Data Allowed.");
        return;
    }
    double v = *entered;

    if (!ParseAddress(Add)) {
        entryAlert("Invalid Address.");
        return;
    }
    if (!m_addr.inRange()) {
        entryAlert("Address out of Range (0-65535).");
        return;
    }
    const kolven::DecodedAddress target = m_addr;
    char kind = target.kind;

    if (target.isBit) {
        if (v != 0.0 && v != 1.0) {
            entryAlert("Enter 0 or 1 Only.");
            return;
        }
        // The repeat builds the byte from what the first attempt read: that attempt may
        // have left a resent 0xFF in this very byte.
        if (!m_bitWriteBase) {
            std::string current = ReadRegister("B" + std::to_string(target.byte));
            // Never build the new byte from a value that was not read.
            if (current.empty())
                return;
            m_bitWriteBase = static_cast<std::uint8_t>(kolven::numericValue(current));
        }
        auto c = static_cast<unsigned>(*m_bitWriteBase);
        auto mask = static_cast<unsigned>(target.mask);
        v = v == 1.0 ? (c | mask) : (c & ~mask & 0xFFu);
        kind = 'B';
    }

    if (const char* alert = outOfRange(kind, v)) {
        entryAlert(alert);
        return;
    }
    if (m_engine.outOfStep())
        m_engine.regainStep(nullptr);
    if (m_engine.mode() != kolven::LinkMode::Write &&
        !SetPLCMode(kolven::LinkMode::Write, kolven::protocol::kWriteCommand))
        return;
    sendValueBytes(target.byte, encodeValue(kind, static_cast<std::uint32_t>(v)));
}

void RSComm::sendValueBytes(std::int32_t firstByte, const ValueBytes& value)
{
    // False when the write ends here: no reply, a late reply or a wrong echo.
    auto sendEchoed = [this](std::uint8_t b, bool secret) {
        m_engine.hideExchange(secret, secret);
        std::int16_t echo = ExchangeByte(b, false, false);
        m_engine.hideExchange(false, false);
        if (echo == kNoReply)
            return false;
        if (m_engine.outOfStep())
            m_writeLate = true;
        if (m_engine.outOfStep() || echo != b)
            WriteFailed = true;
        return !WriteFailed;
    };
    // Each byte goes as its address high byte, low byte and data, every one echoed.
    for (int i = 0; i < value.count; ++i) {
        std::int32_t a = firstByte + i;
        if (!sendEchoed(static_cast<std::uint8_t>(a / 256), false) ||
            !sendEchoed(static_cast<std::uint8_t>(a % 256), false) || !sendEchoed(value.bytes[i], m_engine.secret()))
            break;
    }
    if (WriteFailed && !CommError) {
        const kolven::ValueTarget target{firstByte, value};
        m_engine.regainStep(&target);
    }
    if (WriteFailed)
        m_engine.forgetMode();
}

std::string RSComm::RSRead(const std::string& Add)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired()) {
        tellObserver(false, Add, "0", false, AccessResult::Failed);
        return "0";
    }
    std::string text = ReadRegister(Add);
    const AccessResult result = !text.empty() ? AccessResult::Done
                                : ReadRefused ? AccessResult::Refused
                                              : AccessResult::Failed;
    if (text.empty())
        text = "0";
    tellObserver(false, Add, text, false, result);
    return text;
}

void RSComm::writeWithRepeat(const std::string& Add, const std::string& DataValue)
{
    m_engine.setAccessFault(AccessFault::None);
    m_writeLate = false;
    m_entryRefused = false;
    m_bitWriteBase.reset();
    const std::size_t straysBefore = m_engine.strayCount();
    WriteRegister(Add, DataValue);
    if (WriteFailed) {
        // The link is back in step (regainStep) before the repeat begins with its handshake.
        m_writeLate = false;
        WriteRegister(Add, DataValue);
        // A stray byte in the value itself was written over by a repeat that went through.
        const int first = m_addr.byte;
        const int count = m_addr.isBit ? 1 : m_addr.byteCount();
        if (!WriteFailed && !CommError)
            m_engine.forgetStrays(straysBefore, first, count);
    }
    m_bitWriteBase.reset();
    if (WriteFailed)
        m_engine.setAccessFault(m_writeLate ? AccessFault::LateReply : AccessFault::Refused);
}

std::string RSComm::StrayByteText(const StrayByte& stray)
{
    return "B" + std::to_string(stray.address) + " may hold " + std::to_string(stray.value) + " after a late reply";
}

void RSComm::RSWrite(const std::string& Add, const std::string& DataValue)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired()) {
        tellObserver(true, Add, DataValue, false, AccessResult::Failed);
        return;
    }
    const bool faultBefore = CommError;
    writeWithRepeat(Add, DataValue);
    tellObserver(true, Add, DataValue, false, faultBefore ? AccessResult::Failed : writeResult());
}

void RSComm::RSWriteSecret(const std::string& Add, const std::string& DataValue)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired()) {
        tellObserver(true, Add, "", true, AccessResult::Failed);
        return;
    }
    const bool faultBefore = CommError;
    m_engine.setSecret(true);
    writeWithRepeat(Add, DataValue);
    m_engine.setSecret(false);
    tellObserver(true, Add, "", true, faultBefore ? AccessResult::Failed : writeResult());
}

RSComm::AccessResult RSComm::writeResult() const
{
    if (m_entryRefused || LastAccessFault() == AccessFault::Refused)
        return AccessResult::Refused;
    if (CommError || LastAccessFault() != AccessFault::None)
        return AccessResult::Failed;
    return AccessResult::Done;
}

void RSComm::tellObserver(bool write, const std::string& Add, const std::string& value, bool secret,
                          AccessResult result)
{
    if (m_observer)
        m_observer(AccessEvent{write, Add, value, secret, result});
}

void RSComm::InitializeRSComm(kolven::SerialPort& commObj)
{
    const std::string path = CommSettingsFile();
    LinkSettings settings;
    while (auto failure = loadSettings(path, settings)) {
        std::string text = kolven::errorBoxText(failure->error);
        if (failure->fileKept)
            text += "\r\n\r\nThe file is kept as it is; port 1 at 9600 baud is used until it can be read.";
        else if (std::error_code ec; !std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
            kolven::writeTextFileSafely(path, settingsLine(settings));
        Answer answer = m_prompter.ask("RSComm InitializeRSComm", text, Buttons::RetryCancel, Icon::Critical);
        if (answer == Answer::Retry) {
            settings = LinkSettings{};
            continue;
        }
        if (failure->fileKept) {
            settings = LinkSettings{};
            break;
        }
        OnlineMode = false;
        InitFailed = true;
        kolven::LinkEngine::abandon(commObj);
        return;
    }

    m_engine.attach(commObj, settings.port, settings.speed + ",n,8,1");
    InitFailed = false;
}

void RSComm::OpenRSComm(kolven::SerialPort& commObj)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return;
    m_engine.setAccessFault(AccessFault::None);
    InitializeRSComm(commObj);
    if (InitFailed)
        return;
    if (auto error = m_engine.open()) {
        CommError = true;
        OnlineMode = false;
        InitFailed = true;
        m_prompter.ask("Comm Port Error", kolven::errorBoxText(*error), Buttons::Ok, Icon::Critical);
        return;
    }
    m_engine.probe();
    OnlineMode = !CommError;
}

void RSComm::CloseRSComm()
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return;
    m_engine.closeLink();
}
