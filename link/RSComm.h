#pragma once

#include "Address.h"
#include "LinkEngine.h"
#include "ProgramFiles.h"
#include "TransferState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The one link to the target board: address texts, the byte protocol, port
// settings, register reads and writes, fault texts and limit-switch reads.
// Not re-entrant: a call that arrives while another link call (or one of its
// message boxes) is in progress returns at once as a failed access. Every byte
// goes through its kolven::LinkEngine, which owns the port.
class RSComm {
    // First, so that it exists before the public state that refers into it.
    kolven::LinkEngine m_engine;

public:
    RSComm(kolven::Prompter& prompter, kolven::Clock& clock);
    RSComm(const RSComm&) = delete;
    RSComm& operator=(const RSComm&) = delete;

    // Public state, kept by the engine.
    std::atomic<bool>& OnlineMode;
    std::atomic<bool>& CommError;
    std::atomic<bool>& CommErrorAlert;
    std::int16_t TargetboardType = 0;

    // Full path of the port settings file: program folder + Support/RSPort.cfg.
    std::string CommSettingsFile() const;

    // Current fault code from B8176 (0 when the read fails).
    std::int16_t FaultCode();
    // "Fault Code (hhH): " + the text of that code in Support/FaultErrCodes.txt (first
    // record wins). Touches no line, so it works while the link is busy; a file that
    // cannot be read is reported in a box and gives the prefix alone.
    std::string FaultDescription(std::int16_t FltCode);
    // Display name of a board-type code ("K6290(PLC)" for 68).
    std::string TargetboardName(std::int16_t BoardType) const;
    std::string LCFBoardIndex(std::int16_t BoardType) const;
    // Firmware revision from B8159, or -1 when off line, faulted or unreadable.
    std::int16_t FirmwareRev();

    // Limit-switch value reads; "-9999" (protocol::kFailedValue) when the read fails.
    std::string PLSScaleFactor();
    std::string PLSOffset();
    std::string PLSPos();
    std::string PLSRpm();

    // Limit-switch channel programming. Each call sends nothing and returns false
    // (or the table as it stands) when CommError is set at its start or another
    // link call is in progress; refusals are shown in a box with OK.
    // Position and state byte of the last RecallChannel: 0 and 0 after a link fault,
    // 0 and 2 after a recall that was refused.
    std::int16_t ChannelRecallPos() const { return m_channelRecallPos; }
    std::int16_t ChannelRecallState() const { return m_channelRecallState; }
    // Switches channel Chan on at OnSetpoint and off at OffSetpoint (both below the
    // scale factor); with ClearChan the channel is cleared first. True once the board is ready.
    bool SingleSetpoint(std::uint8_t Chan, std::uint16_t OnSetpoint, std::uint16_t OffSetpoint, bool ClearChan = false);
    // Programs channel Chan as a pulse train from START_Division: ON_Division steps on,
    // OFF_Division steps off, repeating; the two must divide the scale factor.
    bool PulseTrain(std::uint8_t Chan, std::uint16_t ON_Division, std::uint16_t OFF_Division,
                    std::uint16_t START_Division);
    bool ClearPLSChan(std::uint8_t Chan);
    // Fetches state and position of channel Chan into ChannelRecallState and ChannelRecallPos.
    bool RecallChannel(std::uint8_t Chan);
    // Sets the offset so that the present shaft position reads as Position.
    bool SetPLSOffset(std::uint16_t Position);
    // Sends configuration entries 0..23 (each 0..255) as four blocks of six, then the
    // scale factor. A list that is shorter or holds another value is refused before anything is sent.
    bool PLSConfigDownload(std::span<const std::int16_t> CfgParam, std::uint16_t ScaleFactor);
    using PLSConfigTable = std::array<std::int16_t, kolven::protocol::kLimitSwitchConfigEntries>;
    // Fetches the board's 19-entry configuration table; after a failure (shown in a
    // box) the entries not read keep what they held.
    PLSConfigTable PLSConfigUpload();
    // True when the last of the calls above refused a value by its own checks (nothing was programmed).
    bool LastPLSValueRefused() const { return m_plsValueRefused; }

    // Symbolic I/O names and two-part point numbers of the board family; no line is touched.
    // Point index to its two-part number: 12 -> 14, 64 -> 80; empty when the result
    // does not fit 16 bits.
    std::optional<std::int16_t> Dec2Octal(std::int16_t DecNum) const;
    // Two-part number to its point index: 80 -> 64 (always fits).
    std::int16_t Octal2Dec(std::int16_t OctNum) const;
    // The byte or bit address of a symbolic I/O name (X30, Y81.3) on the board with
    // type code TargetBoardIndex; Var unchanged when it has none.
    std::string EquateAdd(const std::string& Var, std::int16_t TargetBoardIndex) const;
    // True when Var lies in the memory map of that board type.
    bool ValidAdd(const std::string& Var, std::int16_t TargetBoardIndex) const;

    // Value at a controller address as unsigned decimal text; "0" on any failure,
    // also for an address text that names no byte within 0..65535 (nothing is sent then).
    std::string RSRead(const std::string& Add);
    // Writes a decimal text to an address; refused values and addresses are
    // reported in an "ENTRY ALERT" box and nothing is sent. Faults show only through CommError.
    void RSWrite(const std::string& Add, const std::string& DataValue);
    // RSWrite for a secret such as a passcode: the trace shows "**" for its data bytes.
    void RSWriteSecret(const std::string& Add, const std::string& DataValue);
    // Reads the settings file, opens the port and probes the board; afterwards
    // OnlineMode tells whether the board answered.
    void OpenRSComm(kolven::SerialPort& CommObj);
    // Says goodbye to the board (unless faulted) and closes the port.
    void CloseRSComm();

    // Controller programs (RSCommProgram.cpp, ProgramDownload, ProgramUpload).
    // A download is running.
    bool InProgramMode() const { return m_transfer.InProgramMode; }
    // An upload is wanted or running: UploadProgram does nothing unless it is set, and clears it.
    bool InUploadMode = false;
    // The load address being transferred ("1F00H"); " " before the first record.
    const std::string& CurrentProgramAdd() const { return m_transfer.CurrentProgramAdd; }
    // The download is writing the program's ident and revision.
    bool WritingIdent() const { return m_transfer.WritingIdent; }
    // The upload is reading the program's ident and revision.
    bool ReadingIdent() const { return m_transfer.ReadingIdent; }
    // Selects the program of the .qpx file at QPX_FileName for a download and checks
    // it: its sibling files, board type, revision and configuration; findings are
    // shown in boxes. Afterwards ValidProgram tells whether it may be downloaded.
    void DownloadFile(const std::string& QPX_FileName);
    // Selects the files an upload writes, beside the existing QPX_FileName, and reads
    // the board type from it; no checks.
    void UploadFile(const std::string& QPX_FileName);
    bool ValidProgram() const { return m_program.ValidProgram; }
    // The program files selected last and what was read from them.
    const kolven::ProgramFiles& programFiles() const { return m_program; }
    // Mark-hex ":" .. "?" to "A" .. "F", and upper-case "A" .. "F" back; each changes
    // its argument to the result too.
    static std::string MarkHex2HEX(std::string& MarkHEX);
    static std::string HEX2MarkHEX(std::string& HexCode);
    // Downloads the program chosen with DownloadFile, or uploads into the files chosen
    // with UploadFile, to the end (sleeping on the link's clock for the fixed waits).
    // Windows and kolvenctl drive a ProgramDownload or ProgramUpload step by step instead.
    void DumpProgram();
    void UploadProgram();

    // True while a link call or one of its message boxes is in progress, and for the
    // whole length of a program transfer.
    bool Busy() const { return m_engine.busy(); }
    // True when the last RSWrite ended on an echo mismatch or a late reply in both of its attempts.
    bool LastWriteFailed() const { return WriteFailed; }
    // True when the last read of a controller value (RSRead, the read of a bit write,
    // FaultCode, FirmwareRev) gave no value although no fault is present: the board
    // refused it (the address came back as another byte), or its replies came late
    // also when the read was repeated in step. LastAccessFault() tells which.
    bool LastReadRefused() const { return ReadRefused; }

    // Why the last register access (a read as above, RSWrite, RSWriteSecret) failed
    // where no message box said so. Set for the access that failed; None at the start
    // of the next one.
    using AccessFault = kolven::AccessFault;
    AccessFault LastAccessFault() const { return m_engine.accessFault(); }

    // A byte the board may have stored where nobody asked for one. A reply that comes
    // after the time-out can leave the board expecting a data byte at the end of the
    // page of the address being written (the resent 0xFF taken for its low byte);
    // the byte that brings it back in step is then stored there. The link knows
    // which byte got it and keeps it here until a front end takes it: a job that
    // knows the byte's intended value writes it again, anything else is reported
    // (strayByteText). A write's own bytes, made whole by its repeat, are not kept.
    using StrayByte = kolven::StrayByte;
    // The stray bytes noted since the last call, oldest first; the list is emptied.
    std::vector<StrayByte> TakeStrayBytes() { return m_engine.takeStrayBytes(); }
    // How a stray byte is reported: "B1279 may hold 255 after a late reply".
    static std::string StrayByteText(const StrayByte& stray);

    // Optional line trace: called once per byte, '>' host to board, '<' board to
    // host (kolven::traceToken writes it as ">FF" or "<55"). A secret byte comes
    // with `hidden` set and the value 0: its value never leaves the link.
    using Trace = kolven::LinkTrace;
    void setTrace(Trace trace) { m_engine.setTrace(std::move(trace)); }

    // For a program transfer, which holds the link (engine().hold()) from its first
    // step to its end and makes its accesses with the calls below.
    kolven::LinkEngine& engine() { return m_engine; }
    // A register read for the holder of the link: the value text, empty on any failure.
    std::string readHeld(const std::string& Add) { return ReadRegister(Add); }
    // RSWrite for the holder of the link.
    void writeHeld(const std::string& Add, const std::string& DataValue) { writeWithRepeat(Add, DataValue); }
    // What a transfer shows while it runs (InProgramMode, CurrentProgramAdd, WritingIdent, ReadingIdent).
    kolven::TransferState& transferState() { return m_transfer; }
    // The chosen program must be chosen again before it can be downloaded.
    void invalidateProgram() { m_program.ValidProgram = false; }

    // Optional observer of every RSRead, RSWrite and RSWriteSecret, told once the
    // access has ended (the change journal listens here). `value` is the text
    // read, or the text written; for a secret write it is empty.
    enum class AccessResult { Done, Refused, Failed };
    struct AccessEvent {
        bool write;
        const std::string& address;
        const std::string& value;
        bool secret;
        AccessResult result;
    };
    using AccessObserver = std::function<void(const AccessEvent&)>;
    void setAccessObserver(AccessObserver observer) { m_observer = std::move(observer); }

private:
    using BusyGuard = kolven::LinkEngine::Guard;

    void InitializeRSComm(kolven::SerialPort& CommObj);
    std::int16_t ExchangeByte(std::uint8_t Value, bool NoReply = false, bool Flush = false)
    {
        return m_engine.exchange(Value, NoReply, Flush);
    }
    bool SetPLCMode(kolven::LinkMode ModeId, std::uint8_t CommandByte) { return m_engine.setMode(ModeId, CommandByte); }
    std::string ReadRegister(const std::string& Add);
    void WriteRegister(const std::string& Add, const std::string& DataValue);
    using ValueBytes = kolven::ValueBytes;
    static ValueBytes encodeValue(char kind, std::uint32_t value);
    void sendValueBytes(std::int32_t firstByte, const ValueBytes& value);
    bool ParseAddress(const std::string& Add);
    std::string PLSReadWord(std::uint8_t CommandByte);
    bool PLSWriteWord(std::uint8_t CommandByte, std::uint16_t Value);
    bool PLSSendChannel(std::uint8_t CommandByte, const std::array<std::uint8_t, 6>& Bytes);
    bool PLSSendBlock(int Block, const std::array<std::uint8_t, 6>& Bytes);
    bool PLSReadConfig();
    bool WaitPLSReady();
    bool PLSRecall(std::uint8_t Chan);
    bool sendLimitSwitchBytes(kolven::LinkMode ModeId, std::uint8_t CommandByte, std::span<const std::uint8_t> Bytes);
    std::optional<int> limitSwitchValue(std::uint8_t CommandByte);
    void limitSwitchMessage(const std::string& title, const std::string& text, kolven::Icon icon);

    std::string readAttempt(const std::string& Add, bool& late);
    bool m_writeLate = false;                   // the write attempt ended on a late reply
    std::optional<std::uint8_t> m_bitWriteBase; // the byte a bit write read, kept for its repeat

    void SetProgramIdent(const std::string& RevFile);
    void SetProgramConfig(const std::string& LcfFile);
    static std::string MarkHexToDecimal(const std::string& text);
    void programFileError(const char* title, const kolven::FileError& error, kolven::Icon icon);

    void writeWithRepeat(const std::string& Add, const std::string& DataValue);
    void entryAlert(const std::string& message);

    AccessResult writeResult() const;
    void tellObserver(bool write, const std::string& Add, const std::string& value, bool secret, AccessResult result);

    kolven::Prompter& m_prompter;
    kolven::Clock& m_clock;
    AccessObserver m_observer;
    bool m_entryRefused = false; // the last write was refused by its own checks (a box said so)

    bool InitFailed = false;
    bool WriteFailed = false;
    bool ReadRefused = false;
    kolven::DecodedAddress m_addr; // AddrKind, AddrByte, BitMask, IsBitAddress

    kolven::ProgramFiles m_program; // QPXFile .. LcfFile, FileBoardType .. CfgB8188, ValidProgram
    kolven::TransferState m_transfer;

    struct {
        std::string LastText;
        int ByteCountLess1 = 0;
        std::uint8_t Bytes[4] = {0, 0, 0, 0};
        kolven::DecodedAddress parsed;
    } ReadCache;

    std::int16_t m_channelRecallPos = 0;
    std::int16_t m_channelRecallState = 0;
    PLSConfigTable m_plsConfig{};
    bool m_plsValueRefused = false;
};
