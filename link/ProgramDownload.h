#pragma once

#include "ProgramImage.h"
#include "ProgramTransfer.h"
#include "Prompter.h"

#include <string>
#include <vector>

namespace kolven {

// The download of the program chosen with RSComm::DownloadFile, step by step: the
// image checked line by line (readProgramImage), the ident now in the board, the
// confirmation (No by default), the board prepared and put into program mode, one record a step (its bytes streamed
// without waiting, then its checksum awaited for at most 1.0 s), program mode left,
// and the new ident, checksum and revision written. Each failure ends it with its
// message; nothing is retried.
class ProgramDownload final : public ProgramTransfer {
public:
    enum class Outcome {
        Running,
        Offline,          // the link was off line; nothing sent
        ProgramInvalid,   // no valid program chosen; nothing sent
        Declined,         // the confirmation was not answered Yes; nothing sent after the ident reads
        ImageRefused,     // the image is missing, empty, malformed or outside the program area; nothing sent
        IdentInterrupted, // a communication fault during the ident reads
        Failed,           // the board was being programmed when something went wrong
        Halted,           // stopped on request after a record; the board's ident says its program is incomplete
        Completed,
    };

    explicit ProgramDownload(RSComm& link);
    ~ProgramDownload() override;
    Outcome outcome() const { return m_outcome; }
    // Whether a completed download says so in a box ("Program Download Complete!",
    // the default). The window says it in its status bar instead.
    void setCompletionBox(bool shown) { m_completionBox = shown; }
    // Asks the download to stop once the record under way is through: the board is
    // taken out of program mode and its ident, cleared before the image, stays so
    // ("Program Download Not Complete!"). Before the records stream, the
    // preparation goes on to them first; after them it changes nothing.
    void haltAfterRecord() { m_haltRequested = true; }
    // The program ident the board held before, as the download read it for its
    // confirmation: "JOB7 checksum 18 revision 3"; empty until all of it was read.
    std::string boardIdentBefore() const;

private:
    enum class Stage {
        Start,
        ReadIdent,
        Confirm,
        ClearIdent,
        WriteMarker,
        ClearFault,
        Attention,
        Configure,
        EnterProgramMode,
        Records,
        LeaveProgramMode,
        WaitBeforeIdent,
        WriteIdent,
        Finish,
    };
    void runStep() override;
    void failed(const char* what) override;

    void start();
    void readIdent();
    void confirm();
    bool loadImage();
    void clearIdent();
    void configure();
    void enterProgramMode();
    void sendRecord();
    void leaveProgramMode();
    void writeIdent();
    void complete();
    void end(Outcome outcome);
    void show(const std::string& text, Icon icon, const char* title = nullptr);

    Stage m_stage = Stage::Start;
    Outcome m_outcome = Outcome::Running;
    int m_index = 0; // of the ident byte read or written, the configuration register, the record
    std::string m_boardIdent;
    bool m_boardIncomplete = false; // the board's ident says its program is incomplete
    std::string m_boardChecksum;
    std::string m_boardRevision;
    bool m_boardIdentRead = false;
    std::string m_identToWrite;
    bool m_completionBox = true;
    bool m_identRefused = false; // the board refused an ident byte in both attempts of its write
    bool m_haltRequested = false;
    std::vector<ImageLine> m_lines;
};

} // namespace kolven
