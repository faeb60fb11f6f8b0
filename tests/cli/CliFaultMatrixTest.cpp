#include "CliTestSupport.h"
#include "PausedBoard.h"

#include "tests/support/ProgramFiles.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>

namespace kolven::test {
namespace {

// Every job of kolvenctl against kolven-board over a pty, with a fault injected
// through the board's control channel. Each row says what the job must end with:
// its exit status, the lines on standard error, what reached the board's 64 KiB,
// what its output file holds, and how long it may take at most. The same job on a
// second board without the fault is the measure of what a complete job leaves.

enum class Job { Read, Write, Upload, Download, ProgramDownload, ProgramUpload, Watch, Compare, VerifiedDownload };

// What the board's memory holds after the job, compared byte for byte over all 64 KiB.
enum class Memory {
    Unchanged,      // nothing was written
    AsWithoutFault, // exactly what the job leaves on a board without the fault
    NothingStray,   // every byte that changed holds what the job without the fault leaves there
};

// The job's output file (the set-up file, the program files); Job::Read, Write,
// Download and ProgramDownload have none. For Job::Compare it is what the
// comparison prints: AsWithoutFault, or Kept for nothing at all.
enum class Output { None, AsWithoutFault, Kept };

// What the control channel does once the board has ignored `afterIgnored` host bytes
// (it fell silent through "fault silent K"), while the job waits for its reply.
struct MidJob {
    int afterIgnored = 0;
    std::vector<std::string> commands; // "unlink" removes the --link symbolic link
};

struct MatrixRow {
    const char* name;
    Job job;
    std::vector<std::string> faults;
    MidJob midJob;
    int status;
    std::vector<std::string> messages;
    Memory memory;
    Output output;
    std::string out;   // Job::Read: what it prints
    std::string watch; // Job::Watch: each sample, "+" with the right values or "-" with none
    int seconds = 4;   // wall time of the run, at most
};

MatrixRow row(const char* name, Job job, std::vector<std::string> faults, MidJob midJob, int status,
              std::vector<std::string> messages, Memory memory, Output output, std::string out = {},
              std::string watch = {}, int seconds = 4)
{
    return {name,   job,    std::move(faults), std::move(midJob), status, std::move(messages),
            memory, output, std::move(out),    std::move(watch),  seconds};
}

std::ostream& operator<<(std::ostream& os, const MatrixRow& row)
{
    return os << row.name;
}

// The values the download's set-up file holds for the start values PausedBoard sets.
const std::map<std::string, std::string> kDownloaded = {{"W1092", "1000"}, {"B1011", "9"}, {"D1100", "654321"}};

const std::string kReadValues = "600\n5\n123456\n";
const int kWatchSamples = 6;
const std::string kOldFile = "the file that was there\r\n";

std::vector<std::string> jobArguments(Job job, const TempFolder& folder)
{
    switch (job) {
    case Job::Read:
        return {"read", "W1092", "B1011", "D1100"};
    case Job::Write:
        return {"write", "W1092", "1000"};
    case Job::Upload:
        return {"upload", "all", "--out", folder.file("out.sdt")};
    case Job::Download:
        return {"--yes", "download", "all", folder.file("in.sdt")};
    case Job::ProgramDownload:
        return {"--yes", "program", "download", folder.file("JOB7.qpx")};
    case Job::ProgramUpload:
        return {"program", "upload", folder.file("SPARE.qpx")};
    case Job::Watch:
        return {"watch", "W1092", "D1100", "--interval", "0.2", "--count", std::to_string(kWatchSamples)};
    case Job::Compare:
        return {"diff", folder.file("in.sdt")};
    case Job::VerifiedDownload:
        return {"--yes", "download", "all", folder.file("in.sdt"), "--verify"};
    }
    return {};
}

// The files the job reads or writes, as each run of it finds them.
void prepareFiles(Job job, const TempFolder& folder, const std::string& setupFile)
{
    if (job == Job::Upload)
        folder.write("out.sdt", kOldFile);
    if (job == Job::Download || job == Job::Compare || job == Job::VerifiedDownload)
        writeFile(folder.file("in.sdt"), setupFile);
    if (job == Job::ProgramDownload) {
        ProgramFileSet wanted;
        wanted.hex = hexImage(0x4000, 24);
        writeProgram(folder, "JOB7", wanted);
    }
    if (job == Job::ProgramUpload) {
        folder.write("SPARE.qpx", "4,spare\r\n"); // R7752: 0x2000..0x3FFF
        folder.write("SPARE.hex", kOldFile);
        folder.write("SPARE.rev", kOldFile);
    }
}

std::vector<std::string> outputFiles(Job job)
{
    if (job == Job::Upload)
        return {"out.sdt"};
    if (job == Job::ProgramUpload)
        return {"SPARE.hex", "SPARE.rev"};
    return {};
}

struct JobRun {
    RunResult result;
    std::chrono::milliseconds took{};
};

JobRun runJob(PausedBoard& board, Job job, const TempFolder& folder, int seconds, const MidJob& midJob = {})
{
    std::vector<std::string> args = {"--folder", folder.path(), "--device", board.process.linkPath()};
    const auto jobArgs = jobArguments(job, folder);
    args.insert(args.end(), jobArgs.begin(), jobArgs.end());
    std::thread helper;
    const auto start = std::chrono::steady_clock::now();
    JobRun run;
    run.result = runProgram(KOLVENCTL_PROGRAM, args, std::chrono::seconds(seconds + 5), [&](pid_t) {
        if (midJob.afterIgnored == 0)
            return;
        helper = std::thread([&board, &midJob] {
            for (int i = 0; i < 4000; ++i) {
                const std::string stats = board.process.control("stats");
                const auto at = stats.find("faults=");
                if (at != std::string::npos && std::stoi(stats.substr(at + 7)) >= midJob.afterIgnored) {
                    for (const auto& command : midJob.commands) {
                        if (command == "unlink")
                            std::filesystem::remove(board.process.linkPath());
                        else
                            EXPECT_EQ(board.process.control(command).substr(0, 2), "ok") << command;
                    }
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ADD_FAILURE() << "the board never ignored " << midJob.afterIgnored << " bytes";
        });
    });
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (helper.joinable())
        helper.join();
    return run;
}

// The addresses whose bytes differ, as "address:before>after".
std::string differences(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            out << i << ':' << int(before[i]) << '>' << int(after[i]) << ' ';
    return out.str();
}

// A board left in program mode by a download that broke off keeps its outputs
// off (W110, W120, W170, B166, B167); the complete download switches them on again.
// Such a download also leaves the ident block (B61424..B61433) cleared, as it is
// before the image goes, where the complete one writes the new ident.
bool leftByABrokenOffDownload(std::size_t address, std::uint8_t value)
{
    static const std::size_t kOutputs[] = {110, 111, 120, 121, 166, 167, 170, 171};
    const bool identCleared = address >= 61424 && address <= 61433;
    return value == 0 &&
           (identCleared || std::find(std::begin(kOutputs), std::end(kOutputs), address) != std::end(kOutputs));
}

class FaultMatrix : public ::testing::TestWithParam<MatrixRow> {};

// The set-up file the download job writes: the start values with kDownloaded in
// place of theirs, as an upload from a board that holds them gives it. The board
// holds the start values again afterwards.
std::string downloadFile(PausedBoard& source)
{
    for (const auto& [address, value] : kDownloaded)
        EXPECT_EQ(source.process.control("set " + address + " " + value), "ok");
    TempFolder folder;
    auto r = runJob(source, Job::Upload, folder, 5);
    EXPECT_EQ(r.result.status, 0) << r.result.err;
    EXPECT_TRUE(source.ready());
    return readFile(folder.file("out.sdt"));
}

TEST_P(FaultMatrix, EndsAsTheRowSays)
{
    const MatrixRow& row = GetParam();
    PausedBoard board;
    PausedBoard reference;
    ASSERT_TRUE(board.ready()) << board.process.errors();
    ASSERT_TRUE(reference.ready()) << reference.process.errors();
    const bool setupJob = row.job == Job::Download || row.job == Job::Compare || row.job == Job::VerifiedDownload;
    const std::string setupFile = setupJob ? downloadFile(reference) : std::string();
    TempFolder folder;
    TempFolder referenceFolder;
    prepareFiles(row.job, folder, setupFile);
    prepareFiles(row.job, referenceFolder, setupFile);

    const auto before = board.memory();
    ASSERT_EQ(before.size(), 65536u);
    ASSERT_EQ(differences(before, reference.memory()), "") << "the two boards start alike";
    // Only the rows that compare with it run the job without the fault, beside the faulted run.
    const bool compared = row.memory != Memory::Unchanged || row.output == Output::AsWithoutFault;
    JobRun complete;
    std::thread withoutFault;
    if (compared)
        withoutFault = std::thread([&] { complete = runJob(reference, row.job, referenceFolder, 10); });

    for (const auto& fault : row.faults)
        EXPECT_EQ(board.process.control(fault), "ok") << fault;
    const auto run = runJob(board, row.job, folder, row.seconds, row.midJob);
    const RunResult& r = run.result;
    RecordProperty("kolvenctl_ms", static_cast<int>(run.took.count()));
    std::vector<std::uint8_t> expected = before;
    if (compared) {
        withoutFault.join();
        // The file differs from the board in the three values the download changes.
        ASSERT_EQ(complete.result.status, row.job == Job::Compare ? 1 : 0) << complete.result.err;
        expected = reference.memory();
    }
    SCOPED_TRACE(r.err);

    EXPECT_EQ(r.status, row.status);
    EXPECT_LE(run.took.count(), row.seconds * 1000);
    for (const auto& message : row.messages)
        EXPECT_NE(r.err.find(message), std::string::npos) << "missing: " << message;
    if (!row.out.empty()) {
        EXPECT_EQ(r.out, row.out);
    }

    ASSERT_EQ(board.process.control("fault none"), "ok");
    if (board.process.control("path").rfind("ok", 0) != 0) {
        ASSERT_EQ(board.process.control("replug").substr(0, 2), "ok");
    }
    const auto after = board.memory();
    ASSERT_EQ(after.size(), 65536u);
    switch (row.memory) {
    case Memory::Unchanged:
        EXPECT_EQ(differences(before, after), "");
        break;
    case Memory::AsWithoutFault:
        EXPECT_EQ(differences(expected, after), "");
        break;
    case Memory::NothingStray:
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i] && !(row.job == Job::ProgramDownload && leftByABrokenOffDownload(i, after[i]))) {
                EXPECT_EQ(int(after[i]), int(expected[i])) << "byte " << i << " was " << int(before[i]);
            }
        break;
    }

    for (const auto& file : outputFiles(row.job)) {
        if (row.output == Output::AsWithoutFault) {
            EXPECT_EQ(folder.read(file), referenceFolder.read(file)) << file;
        } else if (row.output == Output::Kept) {
            EXPECT_EQ(folder.read(file), kOldFile) << file;
        }
    }

    if (row.job == Job::Compare) {
        if (row.output == Output::AsWithoutFault) {
            EXPECT_EQ(r.out, complete.result.out);
            EXPECT_NE(r.out.find("3 elements differ"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, "");
        }
    }

    if (row.job == Job::Watch) {
        const auto lines = linesOf(r.out);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kWatchSamples + 1)) << r.out;
        EXPECT_EQ(lines[0], "time,W1092,D1100");
        std::string samples;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string values = lines[i].substr(lines[i].find(',') + 1);
            samples += values == "600,123456" ? "+" : values == "," ? "-" : "?";
        }
        EXPECT_EQ(samples, row.watch) << r.out;
    }
}

const std::string kNoAnswer = "WARNING - Communication Error!: Cannot Communicate with Target Board.";
const std::string kLost = "the line was lost";
const std::string kChecksum = "Program Download: Checksum Error, Program Download Halted!";
const std::string kUploadFailed = "Program Upload: Program Upload Not Complete!";
const std::string kAgain = "kolvenctl: the board does not answer; trying again at every sample";
const std::string kAnswers = "kolvenctl: the board answers again";
const std::string kNotWritten = "kolvenctl: upload failed; ";
const std::string kRefusedTwice = "the board's echo came back wrong in both attempts; the value may be written in part";
const std::string kReadRefused = "the board refused the read: the address came back as another byte";
const std::string kNotCompared = "kolvenctl: the board's values could not all be read; nothing compared";
const std::string kIdentNotSent = "Program Download: Could Not Send Program Ident and Revision to PLC!";
const MidJob kReplug{1, {"unplug", "fault none", "replug"}};
const MidJob kGone{1, {"unplug", "unlink"}};

// The values of the watch's samples, "-" for a sample that read nothing.
const std::string kWatchAll = "++++++";

// Host bytes, each answered by one reply except the records of a program download.
// Every job opens with the probe 0xFF (byte 1) and a handshake (bytes 2 and 3).
// read: W1092 is bytes 4..7, B1011 8..9 (8 its high address byte), D1100 10..17.
// write: W1092's low byte goes as bytes 4..6 (high, low, data), its high byte as 7..9.
// upload: address high and low bytes from byte 4 on, so 100 is a high byte, 101 a low one.
// download: address high, low and data bytes from byte 4 on, so 102 is a data byte.
// program download: 64 replies before the records (the ident cleared from reply 26 on);
// record r (from 1) is host bytes 46 + 19 r .. 64 + 19 r and its checksum is reply
// 64 + r; the ident is written from host byte 521 on; reply 56 is the echo of
// B8181's high address byte.
// program upload: address pairs from byte 24 on, 16 408 host bytes in all.
// diff FILE reads as upload does; download --verify reads its elements back from host
// byte 881 on, so 1000 is in the read-back of element 30 (W1078), the 31st read.
// watch: sample s (from 1) is host bytes 12 s - 8 .. 12 s + 3, so byte 30 is in sample 3.
const MatrixRow kRows[] = {
    row("ReadSilentAtOpen", Job::Read, {"fault silent"}, {}, 1, {kNoAnswer}, Memory::Unchanged, Output::None,
        "0\n0\n0\n", "", 8),
    row("ReadSilentMidway", Job::Read, {"fault silent 8"}, {}, 1, {kNoAnswer}, Memory::Unchanged, Output::None,
        "600\n0\n0\n", "", 8),
    row("ReadEchoWrongOnce", Job::Read, {"fault echo 1 8"}, {}, 1, {kReadRefused}, Memory::Unchanged, Output::None,
        "600\n0\n123456\n"),
    row("ReadEchoWrongTwice", Job::Read, {"fault echo 2 8"}, {}, 1, {kReadRefused}, Memory::Unchanged, Output::None,
        "600\n0\n123456\n"),
    row("ReadReplyHeld900ms", Job::Read, {"fault delay 900 9"}, {}, 0, {}, Memory::Unchanged, Output::None,
        kReadValues),
    row("ReadReplyHeld1100ms", Job::Read, {"fault delay 1100 9"}, {}, 0, {}, Memory::Unchanged, Output::None,
        kReadValues, "", 8),

    row("WriteSilentMidway", Job::Write, {"fault silent 7"}, {}, 1, {kNoAnswer}, Memory::NothingStray, Output::None, "",
        "", 8),
    row("WriteEchoWrongOnce", Job::Write, {"fault echo 1 6"}, {}, 0, {}, Memory::AsWithoutFault, Output::None),
    row("WriteEchoWrongTwice", Job::Write, {"fault echo 2 6"}, {}, 0, {}, Memory::AsWithoutFault, Output::None),
    row("WriteRefusedOnce", Job::Write, {"fault refuse B1092 1"}, {}, 0, {}, Memory::AsWithoutFault, Output::None),
    row("WriteRefusedInBothAttempts", Job::Write, {"fault refuse B1092 2"}, {}, 1,
        {"kolvenctl: write W1092: " + kRefusedTwice}, Memory::Unchanged, Output::None),
    row("WriteReplyHeld900ms", Job::Write, {"fault delay 900 6"}, {}, 0, {}, Memory::AsWithoutFault, Output::None),
    row("WriteReplyHeld1100ms", Job::Write, {"fault delay 1100 6"}, {}, 0, {}, Memory::AsWithoutFault, Output::None, "",
        "", 8),

    row("UploadSilentAtOpen", Job::Upload, {"fault silent"}, {}, 1, {kNoAnswer}, Memory::Unchanged, Output::Kept, "",
        "", 8),
    row("UploadSilentMidway", Job::Upload, {"fault silent 101"}, {}, 1, {kNoAnswer, kNotWritten}, Memory::Unchanged,
        Output::Kept, "", "", 8),
    row("UploadEchoWrongOnce", Job::Upload, {"fault echo 1 100"}, {}, 1, {kNotWritten, kReadRefused}, Memory::Unchanged,
        Output::Kept),
    row("UploadEchoWrongTwice", Job::Upload, {"fault echo 2 100"}, {}, 1, {kNotWritten, kReadRefused},
        Memory::Unchanged, Output::Kept),
    row("UploadReplyHeld900ms", Job::Upload, {"fault delay 900 101"}, {}, 0, {}, Memory::Unchanged,
        Output::AsWithoutFault),
    row("UploadReplyHeld1100ms", Job::Upload, {"fault delay 1100 101"}, {}, 0, {}, Memory::Unchanged,
        Output::AsWithoutFault, "", "", 8),
    row("UploadUnplugReplug", Job::Upload, {"fault silent 101"}, kReplug, 1, {kLost, kNotWritten}, Memory::Unchanged,
        Output::Kept),
    row("UploadDeviceGone", Job::Upload, {"fault silent 101"}, kGone, 1, {kLost, kNotWritten}, Memory::Unchanged,
        Output::Kept),

    row("DownloadSilentMidway", Job::Download, {"fault silent 102"}, {}, 1, {kNoAnswer}, Memory::NothingStray,
        Output::None, "", "", 8),
    row("DownloadEchoWrongOnce", Job::Download, {"fault echo 1 102"}, {}, 0, {}, Memory::AsWithoutFault, Output::None),
    row("DownloadEchoWrongTwice", Job::Download, {"fault echo 2 102"}, {}, 0, {}, Memory::AsWithoutFault, Output::None),
    row("DownloadRefusedOnce", Job::Download, {"fault refuse B1092 1"}, {}, 0, {}, Memory::AsWithoutFault,
        Output::None),
    row("DownloadRefusedInBothAttempts", Job::Download, {"fault refuse B1092 2"}, {}, 1,
        {"kolvenctl: element 123 of 138: " + kRefusedTwice}, Memory::NothingStray, Output::None),
    row("DownloadReplyHeld900ms", Job::Download, {"fault delay 900 102"}, {}, 0, {}, Memory::AsWithoutFault,
        Output::None),
    row("DownloadReplyHeld1100ms", Job::Download, {"fault delay 1100 102"}, {}, 0, {}, Memory::AsWithoutFault,
        Output::None, "", "", 8),
    row("DownloadUnplugReplug", Job::Download, {"fault silent 102"}, kReplug, 1, {kLost}, Memory::NothingStray,
        Output::None),
    row("DownloadDeviceGone", Job::Download, {"fault silent 102"}, kGone, 1, {kLost}, Memory::NothingStray,
        Output::None),

    row("ProgramDownloadSilentAtOpen", Job::ProgramDownload, {"fault silent"}, {}, 1, {kNoAnswer}, Memory::Unchanged,
        Output::None, "", "", 8),
    row("ProgramDownloadSilentWhileRecordsStream", Job::ProgramDownload, {"fault silent 200"}, {}, 1,
        {kChecksum, kNoAnswer}, Memory::NothingStray, Output::None, "", "", 8),
    row("ProgramDownloadSilentWhileIdentIsWritten", Job::ProgramDownload, {"fault silent 530"}, {}, 1,
        {kNoAnswer, kIdentNotSent}, Memory::NothingStray, Output::None, "", "", 10),
    row("ProgramDownloadChecksumWrong", Job::ProgramDownload, {"fault checksum 3"}, {}, 1, {kChecksum},
        Memory::NothingStray, Output::None),
    row("ProgramDownloadEchoWrongOnce", Job::ProgramDownload, {"fault echo 1 56"}, {}, 0, {}, Memory::AsWithoutFault,
        Output::None),
    row("ProgramDownloadEchoWrongTwice", Job::ProgramDownload, {"fault echo 2 56"}, {}, 0, {}, Memory::AsWithoutFault,
        Output::None),
    row("ProgramDownloadIdentRefusedOnce", Job::ProgramDownload, {"fault refuse B61425 1"}, {}, 0, {},
        Memory::AsWithoutFault, Output::None),
    row("ProgramDownloadIdentRefusedInBothAttempts", Job::ProgramDownload, {"fault refuse B61425 2"}, {}, 1,
        {kIdentNotSent, "Program Download: Program Download Not Complete!",
         "kolvenctl: program download: " + kRefusedTwice},
        Memory::NothingStray, Output::None),
    row("ProgramDownloadChecksumHeld900ms", Job::ProgramDownload, {"fault delay 900 67"}, {}, 0, {},
        Memory::AsWithoutFault, Output::None, "", "", 6),
    row("ProgramDownloadChecksumHeld1100ms", Job::ProgramDownload, {"fault delay 1100 67"}, {}, 1, {kChecksum},
        Memory::NothingStray, Output::None),
    row("ProgramDownloadUnplugReplug", Job::ProgramDownload, {"fault silent 200"}, kReplug, 1, {kLost},
        Memory::NothingStray, Output::None),
    row("ProgramDownloadDeviceGone", Job::ProgramDownload, {"fault silent 200"}, kGone, 1, {}, Memory::NothingStray,
        Output::None),

    row("ProgramUploadSilentMidway", Job::ProgramUpload, {"fault silent 8001"}, {}, 1, {kNoAnswer, kUploadFailed},
        Memory::Unchanged, Output::Kept, "", "", 10),
    row("ProgramUploadEchoWrongOnce", Job::ProgramUpload, {"fault echo 1 8000"}, {}, 1, {kUploadFailed, kReadRefused},
        Memory::Unchanged, Output::Kept),
    row("ProgramUploadEchoWrongTwice", Job::ProgramUpload, {"fault echo 2 8000"}, {}, 1, {kUploadFailed, kReadRefused},
        Memory::Unchanged, Output::Kept),
    row("ProgramUploadReplyHeld900ms", Job::ProgramUpload, {"fault delay 900 8001"}, {}, 0, {}, Memory::Unchanged,
        Output::AsWithoutFault, "", "", 8),
    row("ProgramUploadReplyHeld1100ms", Job::ProgramUpload, {"fault delay 1100 8001"}, {}, 0, {}, Memory::Unchanged,
        Output::AsWithoutFault, "", "", 8),
    row("ProgramUploadUnplugReplug", Job::ProgramUpload, {"fault silent 8001"}, kReplug, 1, {kLost, kUploadFailed},
        Memory::Unchanged, Output::Kept),
    row("ProgramUploadDeviceGone", Job::ProgramUpload, {"fault silent 8001"}, kGone, 1, {kLost, kUploadFailed},
        Memory::Unchanged, Output::Kept),

    row("WatchSilentMidway", Job::Watch, {"fault silent 30"}, {3, {"fault none"}}, 0, {kNoAnswer, kAgain, kAnswers},
        Memory::Unchanged, Output::None, "", "++-+++", 10),
    row("WatchReplyHeld900ms", Job::Watch, {"fault delay 900 30"}, {}, 0, {}, Memory::Unchanged, Output::None, "",
        kWatchAll, 5),
    row("WatchReplyHeld1100ms", Job::Watch, {"fault delay 1100 30"}, {}, 0, {}, Memory::Unchanged, Output::None, "",
        kWatchAll, 8),
    row("WatchUnplugReplug", Job::Watch, {"fault silent 30"}, kReplug, 0, {kLost, kAgain, kAnswers}, Memory::Unchanged,
        Output::None, "", "++-+++"),
    row("WatchDeviceGone", Job::Watch, {"fault silent 30"}, kGone, 1, {kLost, kAgain}, Memory::Unchanged, Output::None,
        "", "++----"),

    row("CompareSilentMidway", Job::Compare, {"fault silent 101"}, {}, 1, {kNoAnswer, kNotCompared}, Memory::Unchanged,
        Output::Kept, "", "", 8),
    row("CompareEchoWrongOnce", Job::Compare, {"fault echo 1 100"}, {}, 1, {kReadRefused, kNotCompared},
        Memory::Unchanged, Output::Kept),
    row("CompareEchoWrongTwice", Job::Compare, {"fault echo 2 100"}, {}, 1, {kReadRefused, kNotCompared},
        Memory::Unchanged, Output::Kept),
    row("CompareReplyHeld900ms", Job::Compare, {"fault delay 900 101"}, {}, 1, {}, Memory::Unchanged,
        Output::AsWithoutFault),
    row("CompareReplyHeld1100ms", Job::Compare, {"fault delay 1100 101"}, {}, 1, {}, Memory::Unchanged,
        Output::AsWithoutFault, "", "", 8),
    row("CompareUnplugReplug", Job::Compare, {"fault silent 101"}, kReplug, 1, {kLost, kNotCompared}, Memory::Unchanged,
        Output::Kept),

    row("VerifiedDownloadRefusedOnce", Job::VerifiedDownload, {"fault refuse B1092 1"}, {}, 0, {},
        Memory::AsWithoutFault, Output::None),
    row("VerifiedDownloadRefusedInBothAttempts", Job::VerifiedDownload, {"fault refuse B1092 2"}, {}, 1,
        {"kolvenctl: element 123 of 138: " + kRefusedTwice}, Memory::NothingStray, Output::None),
    row("VerifiedDownloadReadBackEchoWrong", Job::VerifiedDownload, {"fault echo 1 1000"}, {}, 1,
        {"kolvenctl: read-back 31 of 138: " + kReadRefused}, Memory::AsWithoutFault, Output::None),
    row("VerifiedDownloadReadBackSilent", Job::VerifiedDownload, {"fault silent 1000"}, {}, 1,
        {kNoAnswer, "kolvenctl: read-back 31 of 138: communication fault"}, Memory::AsWithoutFault, Output::None, "",
        "", 8),
    row("VerifiedDownloadReadBackHeld1100ms", Job::VerifiedDownload, {"fault delay 1100 1000"}, {}, 0, {},
        Memory::AsWithoutFault, Output::None, "", "", 8),
    row("VerifiedDownloadReadBackUnplugReplug", Job::VerifiedDownload, {"fault silent 1000"}, kReplug, 1, {kLost},
        Memory::AsWithoutFault, Output::None),
};

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrix, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kolven::test
