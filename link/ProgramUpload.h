#pragma once

#include "ProgramTransfer.h"
#include "Prompter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolven {

// The upload of the board's program into the files chosen with RSComm::UploadFile,
// step by step: the ident, the configuration of the boards that have one, then one
// record of 16 bytes a step over the board type's program area. The files are
// written only when everything has been read, so a failed upload leaves the files
// that were there before.
class ProgramUpload final : public ProgramTransfer {
public:
    enum class Outcome {
        Running,
        NotRequested, // RSComm::InUploadMode was not set
        Offline,
        IdentInterrupted, // a communication fault while the ident was read; no box of its own
        NoBoardType,      // the qpx file holds no board type
        Failed,           // "Program Upload Not Complete!"; no file written
        WriteFailed,      // a file could not be written
        Completed,
    };

    explicit ProgramUpload(RSComm& link);
    ~ProgramUpload() override;
    Outcome outcome() const { return m_outcome; }
    // Whether a completed upload says so in a box ("Program Upload Complete!", the
    // default). The window says it in its status bar instead.
    void setCompletionBox(bool shown) { m_completionBox = shown; }

private:
    enum class Stage { Start, ReadIdent, BoardType, ReadConfig, ReadRecords, Write };

    void runStep() override;
    void failed(const char* what) override;

    void start();
    void readIdent();
    void boardType();
    void readConfig();
    void readRecord();
    void writeFiles();
    void notComplete();
    void end(Outcome outcome);
    // A byte register's value text; nothing when the read failed or was refused.
    std::optional<std::string> readByteText(std::uint32_t address);

    Stage m_stage = Stage::Start;
    Outcome m_outcome = Outcome::Running;
    bool m_completionBox = true;
    int m_index = 0;
    std::string m_ident;
    std::uint8_t m_checksum = 0;
    std::uint8_t m_revision = 0;
    std::int16_t m_boardType = 0;
    std::string m_configRegisters[3]; // B8190, B8189, B8188
    std::uint32_t m_next = 0;         // address of the next record
    std::uint32_t m_end = 0;
    std::vector<std::string> m_records;
};

} // namespace kolven
