#include "RSComm.h"

#include "MarkHex.h"
#include "ProgramDownload.h"
#include "ProgramUpload.h"

#include <filesystem>

using kolven::Buttons;
using kolven::FirstText;
using kolven::Icon;

namespace {

const char* const kDownloadTitle = "Program Download";
const char* const kHalted = "\r\n\r\nProgram Downloaded Halted!";

// The chosen file's name without its folder and extension.
std::string baseName(const std::string& path)
{
    // Only the last extension is dropped: "press.old.qpx" gives "press.old".
    return std::filesystem::path(path).stem().string();
}

} // namespace

// Converts the caller's string in place and returns a copy of the result, so the argument no
// longer holds the original text afterwards.
std::string RSComm::MarkHex2HEX(std::string& MarkHEX)
{
    MarkHEX = kolven::markHexToHex(MarkHEX);
    return MarkHEX;
}

std::string RSComm::HEX2MarkHEX(std::string& HexCode)
{
    HexCode = kolven::hexToMarkHex(HexCode);
    return HexCode;
}

std::string RSComm::MarkHexToDecimal(const std::string& text)
{
    return std::to_string(kolven::leadingHexValue(kolven::markHexToHex(text)));
}

void RSComm::programFileError(const char* title, const kolven::FileError& error, Icon icon)
{
    m_prompter.ask(title, kolven::errorBoxText(error), Buttons::Ok, icon);
}

void RSComm::SetProgramIdent(const std::string& RevFile)
{
    m_program.ValidProgram = false;
    m_program.FileIdent = m_program.FileRevision = m_program.FileChecksum = "Unknown";
    const FirstText first = kolven::readFirstField(RevFile);
    if (first.status == FirstText::Status::Failed) {
        programFileError("RSComm-Set Program Ident", first.error, Icon::Critical);
        return;
    }
    if (first.status != FirstText::Status::Read)
        return;
    auto field = kolven::splitRevisionField(first.text);
    if (!field) {
        programFileError("RSComm-Set Program Ident",
                         kolven::systemError(0, "The revision line holds fewer than four characters (" + RevFile + ")"),
                         Icon::Critical);
        return;
    }
    m_program.FileIdent = kolven::identWithoutPadding(field->ident);
    m_program.FileRevision = MarkHexToDecimal(field->revision);
    m_program.FileChecksum = MarkHexToDecimal(field->checksum);
    m_program.ValidProgram = true;
}

// Resets ValidProgram for its own result, so a caller that still needs the result of
// SetProgramIdent must save it beforehand. The values 3, 0 and 3 stay in place when the file
// cannot be read.
void RSComm::SetProgramConfig(const std::string& LcfFile)
{
    m_program.ValidProgram = false;
    m_program.CfgB8190 = 3;
    m_program.CfgB8189 = 0;
    m_program.CfgB8188 = 3;
    const FirstText first = kolven::readFirstLine(LcfFile);
    if (first.status == FirstText::Status::Failed) {
        programFileError("RSComm-Set Program Config", first.error, Icon::Critical);
        return;
    }
    if (first.status != FirstText::Status::Read)
        return;
    const auto digits = kolven::configDigits(first.text);
    m_program.CfgB8190 = digits.cfgB8190;
    m_program.CfgB8189 = digits.cfgB8189;
    m_program.CfgB8188 = digits.cfgB8188;
    m_program.ValidProgram = true;
}

void RSComm::DownloadFile(const std::string& QPX_FileName)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired())
        return;
    m_program.ValidProgram = false;
    if (!kolven::fileExists(QPX_FileName))
        return;
    kolven::formSiblingPaths(m_program, QPX_FileName);
    const FirstText first = kolven::readFirstField(QPX_FileName);
    if (first.status == FirstText::Status::Failed) {
        programFileError("RSComm-Download File", first.error, Icon::Information);
        return;
    }
    if (first.status != FirstText::Status::Read)
        return;
    m_program.FileBoardType = kolven::boardTypeOfField(first.text);
    m_program.FileBoardName = TargetboardName(m_program.FileBoardType);

    const std::int16_t code = m_program.FileBoardType;
    if (kolven::isProgrammableBoard(code)) {
        SetProgramIdent(m_program.RevFile);
        if (!m_program.ValidProgram)
            m_prompter.ask(kDownloadTitle, m_program.RevFile + " Revision File is Not Valid" + kHalted, Buttons::Ok,
                           Icon::Exclamation);
        if (kolven::needsConfiguration(code)) {
            const bool identRead = m_program.ValidProgram;
            SetProgramConfig(m_program.LcfFile);
            if (!m_program.ValidProgram)
                m_prompter.ask(kDownloadTitle, m_program.LcfFile + " Configuration File is Not Valid" + kHalted,
                               Buttons::Ok, Icon::Exclamation);
            // A program whose revision file was refused stays refused: its ident could not be written.
            m_program.ValidProgram = m_program.ValidProgram && identRead;
        }
    } else if (kolven::isLimitSwitchBoard(code)) {
        m_prompter.ask("PLS Program Download",
                       baseName(QPX_FileName) +
                           " file is a PLS target board program.\r\n"
                           "Open PLS program to download to target board.\r\n\r\nProgram Downloaded Halted.",
                       Buttons::Ok, Icon::Information);
    } else {
        m_prompter.ask(kDownloadTitle, baseName(QPX_FileName) + " file is incompatible with target board." + kHalted,
                       Buttons::Ok, Icon::Critical);
    }
}

void RSComm::UploadFile(const std::string& QPX_FileName)
{
    BusyGuard guard(m_engine);
    if (!guard.acquired() || !kolven::fileExists(QPX_FileName))
        return;
    kolven::formSiblingPaths(m_program, QPX_FileName);
    const FirstText first = kolven::readFirstField(QPX_FileName);
    if (first.status == FirstText::Status::Failed) {
        programFileError("RSComm UploadFile", first.error, Icon::Information);
        return;
    }
    if (first.status != FirstText::Status::Read)
        return;
    m_program.FileBoardType = kolven::boardTypeOfField(first.text);
    m_program.FileBoardName = TargetboardName(m_program.FileBoardType);
}

void RSComm::DumpProgram()
{
    if (m_engine.busy())
        return;
    kolven::ProgramDownload download(*this);
    download.runToEnd(m_clock);
}

void RSComm::UploadProgram()
{
    if (m_engine.busy())
        return;
    kolven::ProgramUpload upload(*this);
    upload.runToEnd(m_clock);
}
