#include "ProgramUpload.h"

#include "HexRecord.h"
#include "MarkHex.h"
#include "ProgramFiles.h"
#include "RSComm.h"
#include "base/NumericText.h"
#include "base/SafeFileWrite.h"

#include <array>

namespace kolven {

namespace {

constexpr int kIdentBytes = 10;
constexpr std::uint32_t kIdentAddress = 61424;
constexpr std::uint32_t kRecordBytes = 16;
const char* const kTitle = "Program Upload";
constexpr std::uint32_t kConfigRegisters[3] = {8190, 8189, 8188};

std::string lines(const std::vector<std::string>& records)
{
    std::string text;
    for (const auto& record : records)
        text += record + "\r\n";
    return text;
}

} // namespace

ProgramUpload::ProgramUpload(RSComm& link) : ProgramTransfer(link) {}

ProgramUpload::~ProgramUpload()
{
    if (!finished()) {
        m_link.transferState().ReadingIdent = false;
        m_link.InUploadMode = false;
    }
}

void ProgramUpload::end(Outcome outcome)
{
    m_outcome = outcome;
    m_link.transferState().ReadingIdent = false;
    m_link.InUploadMode = false;
    finish();
}

void ProgramUpload::failed(const char* what)
{
    m_link.engine().prompter().ask("RSComm-Upload Program", errorBoxText(systemError(0, what)), Buttons::Ok,
                                   Icon::Information);
    m_outcome = Outcome::WriteFailed;
    m_link.transferState().ReadingIdent = false;
    m_link.InUploadMode = false;
}

std::optional<std::string> ProgramUpload::readByteText(std::uint32_t address)
{
    if (m_link.CommError)
        return std::nullopt;
    std::string text = m_link.readHeld("B" + std::to_string(address));
    // A refused read gives no byte: a guessed one must not land in the files.
    if (text.empty() || m_link.CommError)
        return std::nullopt;
    return text;
}

void ProgramUpload::runStep()
{
    switch (m_stage) {
    case Stage::Start:
        start();
        return;
    case Stage::ReadIdent:
        readIdent();
        return;
    case Stage::BoardType:
        boardType();
        return;
    case Stage::ReadConfig:
        readConfig();
        return;
    case Stage::ReadRecords:
        readRecord();
        return;
    case Stage::Write:
        writeFiles();
        return;
    }
}

void ProgramUpload::start()
{
    RSComm& link = m_link;
    link.transferState().ReadingIdent = false;
    if (!link.InUploadMode) {
        m_outcome = Outcome::NotRequested;
        finish();
        return;
    }
    if (!link.OnlineMode) {
        link.engine().prompter().ask(kTitle, "Program is Currently OFFLINE.\r\n\r\nSwitch to ONLINE MODE to Continue.",
                                     Buttons::Ok, Icon::Information);
        end(Outcome::Offline);
        return;
    }
    link.transferState().ReadingIdent = true;
    m_index = 0;
    m_stage = Stage::ReadIdent;
}

void ProgramUpload::readIdent()
{
    RSComm& link = m_link;
    const bool faultBefore = link.CommError;
    auto text = readByteText(kIdentAddress + static_cast<std::uint32_t>(m_index));
    if (!text) {
        if (faultBefore || link.CommError)
            end(Outcome::IdentInterrupted);
        else
            notComplete();
        return;
    }
    const auto value = static_cast<std::uint8_t>(numericValue(*text));
    if (m_index < 8)
        m_ident += static_cast<char>(value);
    else if (m_index == 8)
        m_checksum = value;
    else
        m_revision = value;
    if (++m_index < kIdentBytes)
        return;
    link.transferState().ReadingIdent = false;
    m_stage = Stage::BoardType;
}

void ProgramUpload::boardType()
{
    RSComm& link = m_link;
    const FirstText first = readFirstField(link.programFiles().QPXFile);
    if (first.status != FirstText::Status::Read || first.text.empty()) {
        end(Outcome::NoBoardType);
        return;
    }
    m_boardType = boardTypeOfField(first.text);
    m_index = 0;
    m_stage = m_boardType >= 56 && m_boardType <= 65 ? Stage::ReadConfig : Stage::ReadRecords;
}

void ProgramUpload::readConfig()
{
    // One register a step, stored in the order of kConfigRegisters; writeFiles() picks them by
    // that index.
    auto text = readByteText(kConfigRegisters[m_index]);
    if (!text) {
        notComplete();
        return;
    }
    m_configRegisters[m_index] = *text;
    if (++m_index < 3)
        return;
    m_index = 0;
    m_stage = Stage::ReadRecords;
}

void ProgramUpload::readRecord()
{
    RSComm& link = m_link;
    if (m_index == 0) {
        link.transferState().CurrentProgramAdd = " ";
        m_index = 1;
        if (auto area = programArea(m_boardType)) {
            m_next = area->start;
            m_end = area->start + area->length;
            m_recordsTotal = static_cast<int>(area->length / kRecordBytes);
        }
        if (m_next >= m_end) {
            m_stage = Stage::Write;
            return;
        }
    }
    link.transferState().CurrentProgramAdd = upperHex(m_next, 4) + "H";
    std::array<std::uint8_t, kRecordBytes> data{};
    for (std::uint32_t i = 0; i < kRecordBytes; ++i) {
        auto text = readByteText(m_next + i);
        if (!text) {
            notComplete();
            return;
        }
        data[i] = static_cast<std::uint8_t>(numericValue(*text));
    }
    m_records.push_back(hexDataRecord(static_cast<std::uint16_t>(m_next), data));
    m_recordsDone = static_cast<int>(m_records.size());
    m_next += kRecordBytes;
    if (m_next >= m_end)
        m_stage = Stage::Write;
}

void ProgramUpload::writeFiles()
{
    RSComm& link = m_link;
    const ProgramFiles& files = link.programFiles();
    m_records.push_back(kHexEndRecord);
    std::optional<FileError> error = writeTextFileSafely(files.HexFile, lines(m_records));
    if (!error)
        error = writeTextFileSafely(files.RevFile, revisionField(m_ident, m_checksum, m_revision) + "\r\n");
    if (!error && m_boardType >= 56 && m_boardType <= 65) {
        ConfigDigits digits;
        digits.cfgB8190 = b8190Digit(m_configRegisters[0]);
        digits.cfgB8189 = roundToInt16(numericValue(m_configRegisters[1])).value_or(0);
        digits.cfgB8188 = b8188Digit(m_configRegisters[2]);
        error = writeTextFileSafely(files.LcfFile, configLine(link.LCFBoardIndex(m_boardType), digits) + "\r\n");
    }
    if (error) {
        link.engine().prompter().ask("RSComm-Upload Program", errorBoxText(*error), Buttons::Ok, Icon::Information);
        end(Outcome::WriteFailed);
        return;
    }
    if (m_completionBox)
        link.engine().prompter().ask(kTitle, "Program Upload Complete!", Buttons::Ok, Icon::Information);
    link.OnlineMode = true;
    end(Outcome::Completed);
}

void ProgramUpload::notComplete()
{
    m_link.engine().prompter().ask(kTitle, "Program Upload Not Complete!\r\n\r\nHEX file not created.", Buttons::Ok,
                                   Icon::Critical);
    m_link.OnlineMode = false;
    end(Outcome::Failed);
}

} // namespace kolven
