#include "CliTestSupport.h"

#include "tests/support/ProgramFiles.h"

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

enum class Job { Read, Write, Upload, Download, ProgramDownload, ProgramUpload, Watch };

// What the board's memory holds after the job, compared byte for byte over all 64 KiB.
enum class Memory {
    Unchanged,      // nothing was written
    AsWithoutFault, // exactly what the job leaves on a board without the fault
    NothingStray,   // every byte that changed holds what the job without the fault leaves there
};

// The job's output file (the set-up file, the program files); Job::Read, Write,
// Download and ProgramDownload have none.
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
    std::string out; // Job::Read: what it prints
    int watchFailures = 0;
    int seconds = 4; // wall time of the run, at most
};

std::ostream& operator<<(std::ostream& os, const MatrixRow& row)
{
    return os << row.name;
}

// The start values the jobs read and write.
const std::map<std::string, std::string> kStart = {{"W1092", "600"}, {"B1011", "5"}, {"D1100", "123456"}};
// The values the download's set-up file holds for them.
const std::map<std::string, std::string> kDownloaded = {{"W1092", "1000"}, {"B1011", "9"}, {"D1100", "654321"}};

const std::string kReadValues = "600\n5\n123456\n";
const int kWatchSamples = 6;
const std::string kOldFile = "the file that was there\r\n";

// A board paused at standstill, so that its memory moves only by what the host writes.
class MatrixBoard {
public:
    MatrixBoard() : process({"--no-timing", "--speed", "0"}) {}

    bool ready()
    {
        if (!process.started() || process.control("pause") != "ok")
            return false;
        for (const auto& [address, value] : kStart)
            if (process.control("set " + address + " " + value) != "ok")
                return false;
        return true;
    }

    std::vector<std::uint8_t> memory()
    {
        const std::string path = folder.file("memory.bin");
        EXPECT_EQ(process.control("dump " + path), "ok");
        return readBytes(path);
    }

    TempFolder folder;
    BoardProcess process;
};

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
    }
    return {};
}

// The files the job reads or writes, as each run of it finds them.
void prepareFiles(Job job, const TempFolder& folder, const std::string& setupFile)
{
    if (job == Job::Upload)
        folder.write("out.sdt", kOldFile);
    if (job == Job::Download)
        writeFile(folder.file("in.sdt"), setupFile);
    if (job == Job::ProgramDownload) {
        ProgramSpec spec;
        spec.hex = hexImage(0x4000, 24);
        writeProgram(folder, "JOB7", spec);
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

JobRun runJob(MatrixBoard& board, Job job, const TempFolder& folder, int seconds, const MidJob& midJob = {})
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
            const std::string wanted = "faults=" + std::to_string(midJob.afterIgnored) + " ";
            for (int i = 0; i < 4000; ++i) {
                if (board.process.control("stats").find(wanted) != std::string::npos) {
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

class FaultMatrix : public ::testing::TestWithParam<MatrixRow> {
protected:
    // The set-up file the download job writes: the start values with kDownloaded in
    // place of theirs, as an upload from a board that holds them gives it.
    std::string downloadFile()
    {
        MatrixBoard source;
        EXPECT_TRUE(source.ready()) << source.process.errors();
        for (const auto& [address, value] : kDownloaded)
            EXPECT_EQ(source.process.control("set " + address + " " + value), "ok");
        auto r = runJob(source, Job::Upload, source.folder, 5);
        EXPECT_EQ(r.result.status, 0) << r.result.err;
        return readFile(source.folder.file("out.sdt"));
    }
};

TEST_P(FaultMatrix, EndsAsTheRowSays)
{
    const MatrixRow& row = GetParam();
    MatrixBoard board;
    MatrixBoard reference;
    ASSERT_TRUE(board.ready()) << board.process.errors();
    ASSERT_TRUE(reference.ready()) << reference.process.errors();
    const std::string setupFile = row.job == Job::Download ? downloadFile() : std::string();
    TempFolder folder;
    TempFolder referenceFolder;
    prepareFiles(row.job, folder, setupFile);
    prepareFiles(row.job, referenceFolder, setupFile);

    const auto before = board.memory();
    ASSERT_EQ(before.size(), 65536u);
    ASSERT_EQ(differences(before, reference.memory()), "") << "the two boards start alike";
    const auto complete = runJob(reference, row.job, referenceFolder, 10);
    ASSERT_EQ(complete.result.status, 0) << complete.result.err;
    const auto expected = reference.memory();

    for (const auto& fault : row.faults)
        ASSERT_EQ(board.process.control(fault), "ok") << fault;
    const auto run = runJob(board, row.job, folder, row.seconds, row.midJob);
    const RunResult& r = run.result;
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
            if (after[i] != before[i]) {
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

    if (row.job == Job::Watch) {
        const auto lines = linesOf(r.out);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kWatchSamples + 1)) << r.out;
        EXPECT_EQ(lines[0], "time,W1092,D1100");
        int failures = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto comma = lines[i].find(',');
            const std::string values = lines[i].substr(comma + 1);
            if (values == ",") {
                ++failures;
            } else {
                EXPECT_EQ(values, "600,123456") << "sample " << i;
            }
        }
        EXPECT_EQ(failures, row.watchFailures);
    }
}

const std::string kNoAnswer = "WARNING - Communication Error!: Cannot Communicate with Target Board.";
const std::string kLost = "the line was lost";
const std::string kPartial = "the value may be written in part";
const MidJob kReplug{1, {"unplug", "fault none", "replug"}};
const MidJob kGone{1, {"unplug", "unlink"}};

// Host bytes (each answered by one reply, except the records of a program download):
// the probe 0xFF is byte 1, the read or write handshake bytes 2 and 3; `read` then
// sends W1092 as bytes 4..7, B1011 as 8..9, D1100 as 10..17; `write` sends W1092's
// low byte as 4..6 (high, low, data) and its high byte as 7..9.
const MatrixRow kRows[] = {
    // The board silent from the start.
    {"ReadSilentAtOpen", Job::Read, {"fault silent"}, {}, 1, {kNoAnswer}, Memory::Unchanged, Output::None,
     "0\n0\n0\n", 0, 8},
    {"UploadSilentAtOpen", Job::Upload, {"fault silent"}, {}, 1, {kNoAnswer}, Memory::Unchanged, Output::Kept, "", 0,
     8},
    {"ProgramDownloadSilentAtOpen", Job::ProgramDownload, {"fault silent"}, {}, 1, {kNoAnswer}, Memory::Unchanged,
     Output::None, "", 0, 8},
};

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrix, ::testing::ValuesIn(kRows), [](const auto& info) {
    return std::string(info.param.name);
});

} // namespace
} // namespace kolven::test
