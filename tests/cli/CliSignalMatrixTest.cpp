#include "CliTestSupport.h"
#include "PausedBoard.h"

#include "tests/support/ProgramFiles.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <sstream>

namespace kolven::test {
namespace {

// kolvenctl stopped by a signal at every reply of its job, against kolven-board
// over a pty: the board holds the reply to the chosen host byte a moment, the
// signal comes while kolvenctl waits for it. Each row checks the exit status
// (128 + the signal), the whole 64 KiB of the board against the same job run to its
// end on a second board, the files, and that the next run finds the link in step:
// a read gives the board's values and leaves its memory as it was.

enum class Job { Read, Write, DownloadSetup, UploadSetup, Status, Watch, PlsRecall, ProgramDownload, ProgramUpload };

struct SignalRow {
    Job job;
    int signal;
    int reply;       // the reply held while the signal comes (the board counts them from 1)
    int signals = 1; // a second one follows
};

const char* jobName(Job job)
{
    switch (job) {
    case Job::Read:
        return "Read";
    case Job::Write:
        return "Write";
    case Job::DownloadSetup:
        return "DownloadSetup";
    case Job::UploadSetup:
        return "UploadSetup";
    case Job::Status:
        return "Status";
    case Job::Watch:
        return "Watch";
    case Job::PlsRecall:
        return "PlsRecall";
    case Job::ProgramDownload:
        return "ProgramDownload";
    case Job::ProgramUpload:
        return "ProgramUpload";
    }
    return "";
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGQUIT";
    }
}

std::ostream& operator<<(std::ostream& os, const SignalRow& row)
{
    return os << jobName(row.job) << ' ' << signalName(row.signal) << " at reply " << row.reply
              << (row.signals > 1 ? " twice" : "");
}

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};

// The set-up the download writes (the board starts as PausedBoard sets it).
const std::map<std::string, std::string> kSetupDownloaded = {
    {"W1092", "1000"}, {"W1094", "1100"}, {"W1096", "390"}, {"W1004", "33"}, {"B1003", "2"},  {"B1000", "13"},
    {"B1001", "3"},    {"B1002", "4"},    {"B1010", "5"},   {"B1006", "16"}, {"B1007", "29"}, {"B1008", "17"},
    {"B1009", "30"},   {"W830", "181"},   {"W832", "186"},  {"W834", "7"}};
const std::string kOldFile = "the file that was there\r\n";

std::vector<std::string> jobArguments(Job job, const TempFolder& folder)
{
    switch (job) {
    case Job::Read:
        return {"read", "W1092", "B1011", "D1100"};
    case Job::Write:
        return {"write", "W1092", "1000"};
    case Job::DownloadSetup:
        return {"--yes", "download", "setup", folder.file("in.sdt")};
    case Job::UploadSetup:
        return {"upload", "setup", "--out", folder.file("out.sdt")};
    case Job::Status:
        return {"status"};
    case Job::Watch:
        return {"watch", "W1092", "--interval", "0.05"};
    case Job::PlsRecall:
        return {"pls", "recall", "3"};
    case Job::ProgramDownload:
        return {"--yes", "program", "download", folder.file("JOB7.qpx")};
    case Job::ProgramUpload:
        return {"program", "upload", folder.file("SPARE.qpx")};
    }
    return {};
}

void prepareFiles(Job job, const TempFolder& folder, const std::string& setupFile)
{
    if (job == Job::DownloadSetup)
        writeFile(folder.file("in.sdt"), setupFile);
    if (job == Job::UploadSetup)
        folder.write("out.sdt", kOldFile);
    if (job == Job::ProgramDownload) {
        ProgramFileSet wanted;
        wanted.hex = hexImage(0x4000, 24);
        writeProgram(folder, "JOB7", wanted);
    }
    if (job == Job::ProgramUpload) {
        folder.write("SPARE.qpx", "4,spare\r\n");
        folder.write("SPARE.hex", kOldFile);
        folder.write("SPARE.rev", kOldFile);
    }
}

RunResult runJob(PausedBoard& board, const std::vector<std::string>& jobArgs, const TempFolder& folder,
                 const SignalRow* row = nullptr)
{
    std::vector<std::string> args = {"--folder", folder.path(), "--device", board.process.linkPath()};
    args.insert(args.end(), jobArgs.begin(), jobArgs.end());
    std::thread signaller;
    auto r = runProgram(KOLVENCTL_PROGRAM, args, std::chrono::seconds(20), [&](pid_t pid) {
        if (!row)
            return;
        signaller = std::thread([&board, row, pid] {
            for (int i = 0; i < 4000 && board.injected() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ::kill(pid, row->signal);
            if (row->signals > 1) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ::kill(pid, row->signal);
            }
        });
    });
    if (signaller.joinable())
        signaller.join();
    return r;
}

// The set-up file the download writes: kSetupDownloaded uploaded from a board that holds it.
std::string setupFile(PausedBoard& source)
{
    for (const auto& [address, value] : kSetupDownloaded)
        EXPECT_EQ(source.process.control("set " + address + " " + value), "ok");
    TempFolder folder;
    auto r = runJob(source, {"upload", "setup", "--out", folder.file("out.sdt")}, folder);
    EXPECT_EQ(r.status, 0) << r.err;
    return readFile(folder.file("out.sdt"));
}

// The machine's outputs (W110, W120, W170, B166, B167): the machine works them out
// from the set-up (the limit-switch channels of W830..W834) and from program mode,
// whatever the link does, so they are left out of the comparisons.
bool machineOutput(std::size_t address)
{
    static const std::size_t kOutputs[] = {110, 111, 120, 121, 166, 167, 170, 171};
    return std::find(std::begin(kOutputs), std::end(kOutputs), address) != std::end(kOutputs);
}

std::string differences(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i] && !machineOutput(i))
            out << i << ':' << int(before[i]) << '>' << int(after[i]) << ' ';
    return out.str();
}

// The bytes a download halted in its records leaves other than the complete one does: the ident block cleared.
bool leftByAHaltedDownload(std::size_t address, std::uint8_t value)
{
    return value == 0 && address >= 61424 && address <= 61433;
}

class SignalMatrix : public ::testing::TestWithParam<SignalRow> {};

TEST_P(SignalMatrix, FinishesTheElementLeavesTheLinkInStepAndEndsWith128PlusTheSignal)
{
    const SignalRow& row = GetParam();
    PausedBoard board;
    PausedBoard reference;
    ASSERT_TRUE(board.ready()) << board.process.errors();
    ASSERT_TRUE(reference.ready()) << reference.process.errors();
    std::string setup;
    if (row.job == Job::DownloadSetup) {
        PausedBoard source;
        ASSERT_TRUE(source.ready());
        setup = setupFile(source);
    }
    TempFolder folder;
    TempFolder referenceFolder;
    prepareFiles(row.job, folder, setup);
    prepareFiles(row.job, referenceFolder, setup);
    const auto before = board.memory();
    ASSERT_EQ(differences(before, reference.memory()), "");
    std::map<std::string, std::string> startValues;
    for (const auto& [address, value] : kSetupDownloaded)
        startValues[address] = board.process.get(address);

    // The job to its end on the second board (a watch: one sample).
    auto args = jobArguments(row.job, referenceFolder);
    if (row.job == Job::Watch)
        args.insert(args.end(), {"--count", "1"});
    const auto complete = runJob(reference, args, referenceFolder);
    ASSERT_EQ(complete.status, 0) << complete.err;
    const auto expected = reference.memory();

    ASSERT_EQ(board.process.control("fault delay 150 " + std::to_string(row.reply)), "ok");
    const auto r = runJob(board, jobArguments(row.job, folder), folder, &row);
    SCOPED_TRACE(r.err);
    ASSERT_EQ(board.injected(), 1) << "the job never reached reply " << row.reply;
    EXPECT_EQ(r.status, 128 + row.signal);
    EXPECT_NE(r.err.find(std::string("kolvenctl: stopped by ") + signalName(row.signal) + "\n"), std::string::npos);
    EXPECT_EQ(r.err.find("Communication Error"), std::string::npos) << "the exchange in flight was finished";

    const auto after = board.memory();
    const bool halted =
        row.job == Job::ProgramDownload && r.err.find("Program Download Not Complete!") != std::string::npos;
    switch (row.job) {
    case Job::Write:
        EXPECT_EQ(differences(expected, after), "") << "the write is done whole";
        break;
    case Job::ProgramDownload:
        if (row.signals == 1) {
            EXPECT_NE(r.err.find("kolvenctl: program download in progress; it finishes in about "), std::string::npos);
            EXPECT_NE(r.err.find("Program Download Complete!"), std::string::npos);
            EXPECT_EQ(differences(expected, after), "") << "the download is finished";
            break;
        }
        if (halted) {
            EXPECT_EQ(after[61424], 0) << "the ident says the program is incomplete";
        }
        [[fallthrough]];
    case Job::DownloadSetup:
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i] && !machineOutput(i) && !(halted && leftByAHaltedDownload(i, after[i]))) {
                EXPECT_EQ(int(after[i]), int(expected[i])) << "byte " << i << " was " << int(before[i]);
            }
        break;
    default:
        EXPECT_EQ(differences(before, after), "") << "nothing written";
        break;
    }
    if (row.job == Job::UploadSetup) {
        EXPECT_EQ(folder.read("out.sdt"), kOldFile);
    }
    if (row.job == Job::ProgramUpload) {
        EXPECT_EQ(folder.read("SPARE.hex"), kOldFile);
        EXPECT_EQ(folder.read("SPARE.rev"), kOldFile);
    }
    if (row.job == Job::DownloadSetup) {
        // An element is written whole or not at all.
        for (const auto& [address, value] : kSetupDownloaded) {
            const std::string now = board.process.get(address);
            EXPECT_TRUE(now == value || now == startValues[address]) << address << " holds " << now;
        }
    }

    // The next run finds the board in step: the values it holds, nothing stored by the read.
    const auto beforeNext = board.memory();
    TempFolder nextFolder;
    auto next = runJob(board, {"read", "W1092", "B1011", "D1100"}, nextFolder);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.out, board.process.get("W1092") + "\n" + board.process.get("B1011") + "\n" +
                            board.process.get("D1100") + "\n");
    EXPECT_EQ(differences(beforeNext, board.memory()), "") << "the next run's read stored nothing";
}

std::vector<SignalRow> rows()
{
    std::vector<SignalRow> out;
    // A write: every reply (the probe, the handshake, the two bytes' nine echoes, the
    // goodbye) with every signal.
    for (int reply = 1; reply <= 10; ++reply)
        for (int signal : kSignals)
            out.push_back({Job::Write, signal, reply});
    // The set-up download: every one of its 76 replies, the signals in turn.
    for (int reply = 1; reply <= 76; ++reply)
        out.push_back({Job::DownloadSetup, kSignals[reply % 4], reply});
    // The reads: at the handshake, inside W1092, inside D1100, at the goodbye.
    for (int reply : {2, 5, 12, 18})
        out.push_back({Job::Read, kSignals[reply % 4], reply});
    for (int reply : {3, 20, 40, 50})
        out.push_back({Job::UploadSetup, kSignals[reply % 4], reply});
    for (int reply : {1, 4, 6})
        out.push_back({Job::Status, kSignals[reply % 4], reply});
    for (int reply : {3, 9, 15})
        out.push_back({Job::Watch, kSignals[reply % 4], reply});
    for (int reply : {2, 4})
        out.push_back({Job::PlsRecall, kSignals[reply % 4], reply});
    // A program download: at the ident's clearing, at records 1, 5 and 20, at the
    // ident's writing; once (it finishes) and twice (halted after the record).
    for (int reply : {30, 65, 69, 84, 90, 100}) {
        out.push_back({Job::ProgramDownload, kSignals[reply % 4], reply});
        out.push_back({Job::ProgramDownload, kSignals[(reply + 1) % 4], reply, 2});
    }
    for (int reply : {10, 30, 4000})
        out.push_back({Job::ProgramUpload, kSignals[reply % 4], reply});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Rows, SignalMatrix, ::testing::ValuesIn(rows()), [](const auto& info) {
    const SignalRow& row = info.param;
    return std::string(jobName(row.job)) + "_" + signalName(row.signal) + "_AtReply" + std::to_string(row.reply) +
           (row.signals > 1 ? "_Twice" : "");
});

} // namespace
} // namespace kolven::test
