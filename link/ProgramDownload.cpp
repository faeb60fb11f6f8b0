#include "ProgramDownload.h"

#include "IncompleteProgram.h"
#include "LinkProtocol.h"
#include "ProgramFiles.h"
#include "RSComm.h"
#include "base/NumericText.h"
#include "base/TextFile.h"

#include <chrono>

namespace kolven {

namespace {

using namespace std::chrono_literals;

constexpr auto kPreparationWait = 100ms;
// Counted from the end of a record's bytes, since sendRecord() builds the Deadline only after
// streaming them.
constexpr auto kChecksumWait = 1000ms;
constexpr auto kIdentWait = 2000ms;
constexpr int kIdentBytes = 10; // B61424 .. B61433: eight characters, checksum, revision
constexpr int kIdentAddress = 61424;
constexpr std::uint8_t kProgramCommand = 0x03;
const char* const kTitle = "Program Download";

// The register `i` places after the first ident byte, for `i` from 0 to 9: 8 gives "B61432", which
// holds the checksum.
std::string identAddress(int i)
{
    return "B" + std::to_string(kIdentAddress + i);
}

// The ident bytes in the order they are written after the image: the first
// character last, so that until the whole ident is in the board its first byte
// still holds the 0 it was cleared to, which marks the program as incomplete.
constexpr int kIdentWriteOrder[kIdentBytes] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

// Blanks around the text removed.
std::string withoutBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    // Text of blanks alone has no first position; handing npos to substr() would throw
    // std::out_of_range.
    if (first == std::string::npos)
        return {};
    // In "  AB " the first non-blank is at 2 and the last at 3, so the length is 3 - 2 + 1 = 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

ProgramDownload::ProgramDownload(RSComm& link) : ProgramTransfer(link) {}

ProgramDownload::~ProgramDownload()
{
    if (!finished()) {
        m_link.transferState().InProgramMode = false;
        m_link.transferState().WritingIdent = false;
    }
}

void ProgramDownload::show(const std::string& text, Icon icon, const char* title)
{
    m_link.engine().prompter().ask(title ? title : kTitle, text, Buttons::Ok, icon);
}

void ProgramDownload::end(Outcome outcome)
{
    m_outcome = outcome;
    // Once the board has been touched the program must be chosen again, whatever the end.
    if (m_committed)
        m_link.invalidateProgram();
    m_link.transferState().InProgramMode = false;
    finish();
}

void ProgramDownload::failed(const char* what)
{
    m_link.OnlineMode = false;
    m_link.invalidateProgram();
    m_link.transferState().InProgramMode = false;
    m_link.transferState().WritingIdent = false;
    m_outcome = m_committed ? Outcome::Failed : Outcome::ImageRefused;
    show(errorBoxText(systemError(0, what)), Icon::Information, "RSComm DumpProgram");
}

void ProgramDownload::runStep()
{
    RSComm& link = m_link;
    switch (m_stage) {
    case Stage::Start:
        start();
        return;
    case Stage::ReadIdent:
        readIdent();
        return;
    case Stage::Confirm:
        confirm();
        return;
    case Stage::ClearIdent:
        clearIdent();
        return;
    case Stage::WriteMarker:
        // Records are counted from here, so that the questions before stand alone.
        m_recordsTotal = static_cast<int>(m_lines.size());
        m_committed = true;
        if (!link.CommError)
            link.writeHeld("B8181", "86");
        m_stage = Stage::ClearFault;
        return;
    case Stage::ClearFault:
        if (!link.CommError) {
            link.writeHeld("B8176", "0");
            if (!link.CommError)
                waitFor(kPreparationWait);
        }
        m_stage = Stage::Attention;
        return;
    case Stage::Attention:
        if (!link.CommError)
            link.engine().exchange(protocol::kAttention, false, false);
        link.engine().forgetMode();
        m_index = 0;
        m_stage = needsConfiguration(link.programFiles().FileBoardType) ? Stage::Configure : Stage::EnterProgramMode;
        return;
    case Stage::Configure:
        configure();
        return;
    case Stage::EnterProgramMode:
        enterProgramMode();
        return;
    case Stage::Records:
        sendRecord();
        return;
    case Stage::LeaveProgramMode:
        leaveProgramMode();
        return;
    case Stage::WaitBeforeIdent:
        waitFor(kIdentWait);
        m_index = 0;
        m_stage = Stage::WriteIdent;
        return;
    case Stage::WriteIdent:
        writeIdent();
        return;
    case Stage::Finish:
        complete();
        return;
    }
}

void ProgramDownload::start()
{
    RSComm& link = m_link;
    link.transferState().InProgramMode = true;
    link.transferState().WritingIdent = false;
    link.transferState().CurrentProgramAdd = " ";
    if (!link.OnlineMode) {
        show("Program is Currently OFFLINE.\r\n\r\nSwitch to ONLINE MODE to Continue.", Icon::Information);
        end(Outcome::Offline);
        return;
    }
    if (!link.programFiles().ValidProgram) {
        show("Currently Selected Program is Invalid.\r\n\r\nProgram Download Halted!", Icon::Exclamation);
        end(Outcome::ProgramInvalid);
        return;
    }
    if (!loadImage())
        return;
    m_index = 0;
    m_stage = Stage::ReadIdent;
}

void ProgramDownload::readIdent()
{
    RSComm& link = m_link;
    if (!link.CommError) {
        const std::string text = link.readHeld(identAddress(m_index));
        if (m_index < 8) {
            const double value = numericValue(text);
            if (m_index == 0)
                m_boardIncomplete = marksIncompleteProgram(static_cast<int>(value));
            if (value > 31 && value < 256)
                m_boardIdent += static_cast<char>(static_cast<unsigned char>(value));
        } else if (m_index == 8) {
            m_boardChecksum = text;
        } else {
            m_boardRevision = text;
        }
    }
    if (link.CommError) {
        end(Outcome::IdentInterrupted);
        return;
    }
    if (++m_index == kIdentBytes) {
        m_boardIdentRead = true;
        m_stage = Stage::Confirm;
    }
}

std::string ProgramDownload::boardIdentBefore() const
{
    if (!m_boardIdentRead)
        return {};
    std::string name = m_boardIncomplete ? std::string(kIncompleteProgramText) : m_boardIdent;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name + " checksum " + m_boardChecksum + " revision " + m_boardRevision;
}

void ProgramDownload::confirm()
{
    RSComm& link = m_link;
    const ProgramFiles& file = link.programFiles();
    const std::string text =
        "Program to be loaded into module (on disk):\r\n"
        "  Program Ident: \t\t" +
        file.FileIdent + "\r\n  Program Revision: \t\t" + file.FileRevision + "\r\n  Program Checksum: \t" +
        file.FileChecksum + "\r\n  Target Board: \t\t" + file.FileBoardName +
        "\r\n\r\n"
        "Program currently loaded in module:\r\n"
        "  Program Ident: \t\t" +
        (m_boardIncomplete ? std::string(kIncompleteProgramText) : m_boardIdent) + "\r\n  Program Revision: \t\t" +
        m_boardRevision + "\r\n  Program Checksum: \t" + m_boardChecksum +
        "\r\n\r\n"
        "Entire program file will be dumped to the PLC.\r\n"
        "All outputs are off while program dump occurrs.\r\n\r\n"
        "Do You Wish to Continue?\r\n";
    // Yes stops the machine and overwrites its program: Enter must not say it.
    const Answer answer = link.engine().prompter().askDefaultNo(std::string(kTitle) + " - [" + file.FileIdent + "]",
                                                                text, Buttons::YesNoCancel, Icon::Question);
    if (answer != Answer::Yes) {
        end(Outcome::Declined);
        return;
    }
    link.OnlineMode = false;
    m_index = 0;
    m_stage = Stage::ClearIdent;
}

// Before the image changes, the board's ident, checksum and revision are cleared:
// whatever ends the download before its ident is written, the board never shows a
// half-new image under the ident of a whole program.
void ProgramDownload::clearIdent()
{
    RSComm& link = m_link;
    m_recordsTotal = static_cast<int>(m_lines.size());
    m_committed = true;
    if (!link.CommError)
        link.writeHeld(identAddress(m_index), "0");
    if (link.CommError || link.LastWriteFailed()) {
        m_identRefused = link.LastWriteFailed();
        show("Could Not Send Program Ident and Revision to PLC!", Icon::Critical);
        m_stage = Stage::Finish;
        return;
    }
    if (++m_index == kIdentBytes)
        m_stage = Stage::WriteMarker;
}

bool ProgramDownload::loadImage()
{
    // Every line is checked before the first question and before the board is told
    // anything, so that a bad file never leaves half a program in it.
    ProgramImage image = readProgramImage(m_link.programFiles());
    if (image.refused) {
        show(image.text, image.icon, image.title.c_str());
        if (image.invalidatesProgram)
            m_link.invalidateProgram();
        end(Outcome::ImageRefused);
        return false;
    }
    m_lines = std::move(image.lines);
    return true;
}

void ProgramDownload::configure()
{
    RSComm& link = m_link;
    const ProgramFiles& file = link.programFiles();
    if (!link.CommError) {
        if (m_index == 0)
            link.writeHeld("B8188", std::to_string(b8188Value(file.CfgB8188)));
        else if (m_index == 1)
            link.writeHeld("B8189", std::to_string(file.CfgB8189));
        else
            link.writeHeld("B8190", std::to_string(b8190Value(file.CfgB8190)));
    }
    if (++m_index < 3)
        return;
    if (link.CommError)
        show("Could Not Set Program Configuration in PLC!", Icon::Critical, "Program Config Download");
    m_stage = Stage::EnterProgramMode;
}

void ProgramDownload::enterProgramMode()
{
    RSComm& link = m_link;
    if (!link.CommError)
        link.engine().exchange(protocol::kAttention, false, false);
    link.engine().forgetMode();
    if (!link.CommError)
        link.engine().exchange(kProgramCommand, false, false);
    m_index = 0;
    m_stage = m_lines.empty() ? Stage::LeaveProgramMode : Stage::Records;
}

void ProgramDownload::sendRecord()
{
    RSComm& link = m_link;
    if (link.CommError) {
        m_stage = Stage::WaitBeforeIdent;
        return;
    }
    const ImageLine& line = m_lines[static_cast<std::size_t>(m_index)];
    const HexRecord& record = line.record;
    if (record.count != 0) {
        link.transferState().CurrentProgramAdd = line.addressText;
        std::vector<std::uint8_t> bytes{record.count, record.high, record.low};
        bytes.insert(bytes.end(), record.data.begin(), record.data.end());
        const auto reply = link.engine().streamAndAwait(bytes, kChecksumWait);
        if (!reply || *reply != record.streamSum()) {
            show("Checksum Error, Program Download Halted!", Icon::Exclamation);
            link.OnlineMode = false;
            end(Outcome::Failed);
            return;
        }
    }
    m_recordsDone = ++m_index;
    if (m_index == static_cast<int>(m_lines.size()) || m_haltRequested)
        m_stage = Stage::LeaveProgramMode;
}

void ProgramDownload::leaveProgramMode()
{
    RSComm& link = m_link;
    if (!link.CommError) {
        if (link.engine().exchange(protocol::kAttention, false, false) != protocol::kAck) {
            show("PLC did not Exit Program Mode!", Icon::Critical);
            link.OnlineMode = false;
            end(Outcome::Failed);
            return;
        }
    }
    if (m_recordsDone < m_recordsTotal) {
        // Halted on request: out of program mode, with the ident still cleared.
        link.invalidateProgram();
        show("Program Download Not Complete!", Icon::Critical);
        link.OnlineMode = false;
        end(Outcome::Halted);
        return;
    }
    m_stage = Stage::WaitBeforeIdent;
}

void ProgramDownload::writeIdent()
{
    RSComm& link = m_link;
    if (link.CommError) {
        m_stage = Stage::Finish;
        return;
    }
    const ProgramFiles& file = link.programFiles();
    if (m_index == 0) {
        link.transferState().WritingIdent = true;
        m_identToWrite = withoutBlanks(file.FileIdent) + std::string(8, '\0');
    }
    const int byte = kIdentWriteOrder[m_index];
    if (byte < 8)
        link.writeHeld(identAddress(byte),
                       std::to_string(static_cast<unsigned char>(m_identToWrite[static_cast<std::size_t>(byte)])));
    else if (byte == 8)
        link.writeHeld(identAddress(8), file.FileChecksum);
    else
        link.writeHeld(identAddress(9), file.FileRevision);
    // A byte the board refused in both attempts leaves another ident in it than the
    // one on disk: that download is not complete either.
    m_identRefused = link.LastWriteFailed();
    if (link.CommError || m_identRefused) {
        show("Could Not Send Program Ident and Revision to PLC!", Icon::Critical);
        m_stage = Stage::Finish;
        return;
    }
    if (++m_index == kIdentBytes)
        m_stage = Stage::Finish;
}

void ProgramDownload::complete()
{
    RSComm& link = m_link;
    link.invalidateProgram();
    link.transferState().WritingIdent = false;
    if (!link.CommError && !m_identRefused) {
        if (m_completionBox)
            show("Program Download Complete!", Icon::Information);
        link.OnlineMode = true;
        end(Outcome::Completed);
    } else {
        show("Program Download Not Complete!", Icon::Critical);
        link.OnlineMode = false;
        end(Outcome::Failed);
    }
}

} // namespace kolven
