/*
 * Drives the kolvenctl program as a child process and judges it from outside: exit status,
 * standard output, standard error, files written, and the bytes the board saw. Most tests first
 * put values into the board through its control channel, then run one command, then read the
 * board's memory back by the same channel, so the check does not depend on the line under test.
 * Where the exact wire matters, traceOf cuts out the tokens of that one run. Two tests stand
 * outside the fixture, because one needs a board that garbles echoes and the other a board with
 * real line timing.
 */
#include "CliTestSupport.h"

#include "shell/core/DataSet.h"
#include "tests/support/TraceLog.h"

#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

namespace kolven::test {
namespace {

// kolvenctl against kolven-board over a pty, each test with its own folder and board:
// the wire as the program speaks it, its exit statuses and what it writes to standard error.
class CliTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with a board that
    // did not start or did not accept the command.
    void SetUp() override
    {
        ASSERT_TRUE(board.started()) << board.errors();
        ASSERT_EQ(board.control("pause"), "ok");
    }

    // Puts --folder and --device ahead of the caller's arguments, because kolvenctl refuses such
    // options once the command word has been seen. With `withDevice` false no device is named, and
    // the port has to come from --port and the files in the folder.
    RunResult kolvenctl(std::vector<std::string> args, bool withDevice = true)
    {
        std::vector<std::string> all = {"--folder", folder.path()};
        if (withDevice) {
            all.push_back("--device");
            all.push_back(board.device());
        }
        all.insert(all.end(), args.begin(), args.end());
        return runProgram(KOLVENCTL_PROGRAM, all);
    }

    // The trace tokens that the next `run` adds.
    std::vector<std::string> traceOf(const std::function<void()>& run)
    {
        // The trace covers the board's whole life, so the count taken before the run marks where
        // the new tokens begin. Earlier runs in the same test therefore do not disturb the
        // comparison.
        const auto before = board.traceTokens().size();
        run();
        auto tokens = board.traceTokens();
        return {tokens.begin() + static_cast<std::ptrdiff_t>(before), tokens.end()};
    }

    static std::vector<std::string> tokens(const std::string& text) { return wordsOf(text); }

    TempFolder folder;
    BoardProcess board{{"--no-timing", "--trace"}};
};

// The blank at the end here, and the one at the start of kGoodbye, keep the tokens apart when the
// pieces are joined to a test's own text.
const std::string kProbe = ">FF <55 ";
const std::string kGoodbye = " >FF <55";

TEST_F(CliTest, ReadOfW98TwiceIsTheWireExample)
{
    ASSERT_EQ(board.control("set W98 4660"), "ok"); // 0x1234
    RunResult r;
    auto trace = traceOf([&] { r = kolvenctl({"read", "W98", "W98"}); });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "4660\n4660\n");
    EXPECT_EQ(r.err, "");
    // The read command >01 goes out once for both words. Each byte then takes two exchanges: the
    // high address byte is echoed, and the low one is answered with the data. W98 is 0x0062, so
    // 0x62 gives the low byte 34 and 0x63 the high byte 12, together 0x1234 = 4660. The second W98
    // is fetched afresh, not repeated from the first.
    EXPECT_EQ(trace, tokens(kProbe +
                            ">FF <55 >01 <55 >00 <00 >62 <34 >00 <00 >63 <12 "
                            ">00 <00 >62 <34 >00 <00 >63 <12" +
                            kGoodbye));
}

TEST_F(CliTest, WriteOfD1100IsTheWireExample)
{
    RunResult r;
    auto trace = traceOf([&] { r = kolvenctl({"write", "D1100", "123456"}); });
    EXPECT_EQ(r.status, 0) << r.err;
    // A D value is held as two words in base 10000: 123456 = 12 x 10000 + 3456. The low word 3456
    // is 0x0D80 and goes first as 80, 0D; the high word 12 follows as 0C, 00. Each byte carries
    // its own address, 0x044C (1100) to 0x044F, and the board echoes address and data alike.
    EXPECT_EQ(trace, tokens(kProbe +
                            ">FF <55 >02 <55 >04 <04 >4C <4C >80 <80 >04 <04 >4D <4D >0D <0D "
                            ">04 <04 >4E <4E >0C <0C >04 <04 >4F <4F >00 <00" +
                            kGoodbye));
    EXPECT_EQ(board.get("D1100"), "123456");
}

TEST_F(CliTest, WriteOfF825IsTheWireExample)
{
    ASSERT_EQ(board.control("set B135 1"), "ok");
    ASSERT_EQ(board.get("B135"), "1");
    RunResult r;
    auto trace = traceOf([&] { r = kolvenctl({"write", "F825", "1"}); });
    EXPECT_EQ(r.status, 0) << r.err;
    // Writing one flag is a read followed by a write of the whole byte, so that its other bits
    // survive. B135 (0x87) is read as 01, the flag's bit of value 2 is added, and 03 goes back. A
    // second >FF <55 stands between the read command and the write command.
    EXPECT_EQ(trace,
              tokens(kProbe + ">FF <55 >01 <55 >00 <00 >87 <01 >FF <55 >02 <55 >00 <00 >87 <87 >03 <03" + kGoodbye));
    // B135 started at 1, so 3 shows both that the new bit is set and that the old one was kept. A
    // plain write of the bit alone would have left 2.
    EXPECT_EQ(board.get("B135"), "3");
}

TEST_F(CliTest, ReadPrintsEachAddressInOrder)
{
    // The values sit at telling places: 655359999 is 65535 x 10000 + 9999, the largest a D value
    // can hold in its two words, and 8 is binary 1000, so bit 3 of B120 reads 1 and its neighbour
    // bit 2 reads 0.
    ASSERT_EQ(board.control("set B1011 7"), "ok");
    ASSERT_EQ(board.control("set D1304 655359999"), "ok");
    ASSERT_EQ(board.control("set B120 8"), "ok");
    auto r = kolvenctl({"read", "D1304", "B1011", "B120.3", "B120.2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "655359999\n7\n1\n0\n");
}

struct RefusedValue {
    // Becomes the last part of the test's name, so it must be unique within the suite and made of
    // letters, digits and underscores only.
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

// WithParamInterface is mixed in rather than TestWithParam, because CliTest already derives from
// ::testing::Test and a second copy of that base would make the class ambiguous.
class RefusedValueTest : public CliTest, public ::testing::WithParamInterface<RefusedValue> {};

TEST_P(RefusedValueTest, ExitsWithThreeAndSendsNothing)
{
    // W10 gets a value of its own beforehand, so that a refused entry which reached the board all
    // the same would show as a change from 77. B7 is expected at the 0 it starts with.
    ASSERT_EQ(board.control("set W10 77"), "ok");
    auto r = kolvenctl(GetParam().args);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("ENTRY ALERT: Error:\n" + GetParam().message + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(board.get("W10"), "77");
    EXPECT_EQ(board.get("B7"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValueTest,
    ::testing::Values(RefusedValue{"ByteAbove255", {"write", "B7", "256"}, "Entry out of Range (0-255)."},
                      RefusedValue{"MinusSign", {"write", "W10", "-5"}, "Only Numerical Data Allowed."},
                      RefusedValue{"WordAbove65535", {"write", "W10", "65536"}, "Entry out of Range (0-65,535)."},
                      RefusedValue{"BitNotZeroOrOne", {"write", "B120.3", "2"}, "Enter 0 or 1 Only."}),
    [](const auto& info) { return info.param.name; });

// A write whose echo the board garbles: the link repeats it once; only a write
// refused in both attempts is a refusal by the board.
TEST(CliRefusedWrite, BothAttemptsRefusedIsAFaultOneIsNot)
{
    // 300 is 0x012C, and its low byte 2C goes to byte address 10, the one the board garbles. With
    // one refusal the repeat gets through and the run ends in 0 with nothing on standard error;
    // with two, both attempts fail and the status is 1.
    for (int refusals : {1, 2}) {
        SCOPED_TRACE(refusals);
        TempFolder folder;
        RefusingBoard board(10, refusals);
        // The board's constructor cannot return an error; it leaves the device name empty when the
        // pseudo-terminal could not be set up.
        ASSERT_FALSE(board.device().empty());
        auto r = runProgram(KOLVENCTL_PROGRAM,
                            {"--folder", folder.path(), "--device", board.device(), "write", "W10", "300"});
        // Zero left proves that the refusals really took place. Without this check the case with
        // one refusal would also pass if the garbling had never happened.
        EXPECT_EQ(board.refusalsLeft(), 0);
        EXPECT_EQ(r.status, refusals == 2 ? 1 : 0) << r.err;
        EXPECT_EQ(r.err, refusals == 2 ? "kolvenctl: write W10: the board's echo came back wrong in both attempts; the "
                                         "value may be written in part\n"
                                       : "");
    }
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

class UsageTest : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageTest, ExitsWithTwoAndTouchesNoLine)
{
    auto args = GetParam().args;
    // The parameters are built before any fixture exists, so they cannot hold the path of the
    // test's folder. A leading @ marks a file name to be placed there: "@bad.sdt" becomes bad.sdt
    // inside this test's folder.
    for (auto& a : args)
        if (a.rfind("@", 0) == 0)
            a = folder.file(a.substr(1));
    // The length is given because the second byte is zero; built from the bare literal, the string
    // would end after one byte. The file is written for every case, though only MalformedFile
    // opens it.
    writeFile(folder.file("bad.sdt"), std::string("\x0d\x00KOLV", 6));
    RunResult r;
    auto trace = traceOf([&] { r = kolvenctl(args); });
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // An empty trace means that not even the probe went out, so arguments and files are checked
    // before the line is used. In NotAnAddress the good W98 is not read either, because Q12 is
    // found wrong first.
    EXPECT_TRUE(trace.empty());
}

// D65534 is refused because a D value takes four bytes, 65534 to 65537, and the last 16-bit
// address is 65535. In OptionAfterCommand the --yes is refused for its place alone; MissingFile
// has it in front of the command and gets as far as the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageTest,
    ::testing::Values(UsageCase{"NoCommand", {}, "no command given"},
                      UsageCase{"UnknownCommand", {"frob"}, "unknown command frob"},
                      UsageCase{"UnknownGroup", {"upload", "most", "--out", "x.sdt"}, "setup, shift or all"},
                      UsageCase{"NoOut", {"upload", "all"}, "--out"},
                      UsageCase{"PortOutOfRange", {"--port", "100", "status"}, "1 to 99"},
                      UsageCase{"Baud", {"--baud", "4800", "status"}, "9600 or 19200"},
                      UsageCase{"OptionAfterCommand", {"download", "all", "f.sdt", "--yes"}, "before the command"},
                      UsageCase{"NotAnAddress", {"read", "W98", "Q12"}, "Q12 is not a controller address"},
                      UsageCase{"AddressBeyondMemory", {"write", "D65534", "1"}, "not a controller address"},
                      UsageCase{"TrailingLetters", {"read", "W98x"}, "W98x is not a controller address"},
                      UsageCase{"BitNumber", {"read", "B120.10"}, "B120.10 is not a controller address"},
                      UsageCase{"UnknownLetter", {"write", "X30", "1"}, "X30 is not a controller address"},
                      UsageCase{
                          "MissingFile", {"--yes", "download", "all", "@none.sdt"}, "KOLVEN: The file does not exist."},
                      UsageCase{"MalformedFile", {"export", "@bad.sdt", "@out.txt"}, "KOLVEN: The file ends"},
                      UsageCase{"WriteArguments", {"write", "W10"}, "an address and a value"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CliTest, HelpIsUsage)
{
    auto r = runProgram(KOLVENCTL_PROGRAM, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: kolvenctl [OPTIONS] COMMAND [ARGS...]\n", 0), 0u);
    EXPECT_NE(r.out.find("download GROUP FILE"), std::string::npos);
}

// The three states follow one another on the same board. All of them end in 0, since the status
// was obtained; a faulted processor is something to report, not a failure of the command.
TEST_F(CliTest, StatusNormalFaultAndAlarms)
{
    ASSERT_EQ(board.control("set W98 0"), "ok");
    ASSERT_EQ(board.control("set B8176 0"), "ok");
    auto r = kolvenctl({"status"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "System Message:  All Faults Normal\n--- System Normal ---\nSet-up Program is Currently ONLINE\n");

    // 5 is binary 101, two bits set, and two alarm blocks are expected, each under its own heading
    // line.
    ASSERT_EQ(board.control("set W98 5"), "ok");
    r = kolvenctl({"status"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string block = std::string(30, '-') + " ALARM MESSAGE " + std::string(30, '-') + "\n";
    EXPECT_EQ(r.out, "System Message:  Alarm(s) Active in K6290\n" + block + "Infeed Track Jam\n \n" + block +
                         "Timing Signal Failure\nVerify Resolver Operation\n");

    // W98 still holds 5 here, yet only three lines come out: a fault code takes the place of the
    // alarm blocks. The fault warning itself goes to standard error.
    ASSERT_EQ(board.control("set B8176 3"), "ok");
    r = kolvenctl({"status"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0].rfind("System Message:  Fault Code (03H)", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "****** PROCESSOR FAULTED ******");
    EXPECT_EQ(lines[2], "Set-up Program is Currently ONLINE");
    EXPECT_NE(r.err.find("KOLVEN: Faults Acitve in Target Board\n"), std::string::npos) << r.err;
}

// Values for every element that fit its address kind, different per element.
std::map<std::string, std::string> distinctValues()
{
    std::map<std::string, std::string> values;
    // Only the list of addresses is used from this set; its values are not.
    auto factory = factoryDataSet("x");
    for (int i = 0; i <= kMaxDataIndex; ++i) {
        const auto& a = factory.Addresses[static_cast<std::size_t>(i)];
        // The odd factors 7 and 311 keep values of one kind from repeating before the modulus is
        // used up. For i = 40 a byte gets 283 % 256 = 27, a word 12445, and a D value 49382769.
        // The D values stay within their limit of 655359999 as long as i is at most 530.
        long v = a[0] == 'B' ? (i * 7 + 3) % 256 : a[0] == 'W' ? (i * 311 + 5) % 65536 : i * 1234567L + 89;
        values[a] = std::to_string(v);
    }
    return values;
}

TEST_F(CliTest, UploadAllThenDownloadAllLeavesTheBoardAsItWas)
{
    const auto values = distinctValues();
    for (const auto& [address, value] : values)
        ASSERT_EQ(board.control("set " + address + " " + value), "ok") << address;
    // What must come back is what the board really held once every value was set, so it is read
    // from the board and not taken from the list.
    std::map<std::string, std::string> before;
    for (const auto& [address, value] : values)
        before[address] = board.get(address);

    auto up = kolvenctl({"upload", "all", "--out", folder.file("backup.sdt")});
    ASSERT_EQ(up.status, 0) << up.err;
    EXPECT_EQ(up.err, "");
    EXPECT_EQ(readFile(folder.file("backup.sdt")).size(), 1550u);

    // Clearing everything gives the download something to restore; otherwise a download that did
    // nothing would pass the last loop.
    for (const auto& [address, value] : values)
        ASSERT_EQ(board.control("set " + address + " 0"), "ok");

    // Without --yes the question goes to standard error, naming the file without its folder, and
    // the run ends in 1. W1092 still being 0 shows that the data was not sent.
    auto refused = kolvenctl({"download", "all", folder.file("backup.sdt")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(
                  "Data Download: You are about to download All Data from backup.sdt to the PLC\n\nDo You Wish to "
                  "Continue?\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(board.get("W1092"), "0");

    auto down = kolvenctl({"--yes", "download", "all", folder.file("backup.sdt")});
    ASSERT_EQ(down.status, 0) << down.err;
    for (const auto& [address, value] : before)
        EXPECT_EQ(board.get(address), value) << address;
}

// The question comes before the line is opened: the trace stays empty, without even a probe. The
// upload that makes the file is left outside traceOf, since it does use the line.
TEST_F(CliTest, DeclinedDownloadSendsNothing)
{
    auto up = kolvenctl({"upload", "setup", "--out", folder.file("s.sdt")});
    ASSERT_EQ(up.status, 0) << up.err;
    RunResult r;
    auto trace = traceOf([&] { r = kolvenctl({"download", "setup", folder.file("s.sdt")}); });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(trace.empty());
}

// Tells the two sources apart by value. The file a.sdt holds 650 and 777 while the board has moved
// on to 700 and 888, so b.sdt must end up with the shift value 888 from the board and the set-up
// value 650 from the file.
TEST_F(CliTest, UploadFromAFileKeepsTheOtherGroup)
{
    ASSERT_EQ(board.control("set W1092 650"), "ok");
    ASSERT_EQ(board.control("set D1100 777"), "ok");
    ASSERT_EQ(kolvenctl({"upload", "all", "--out", folder.file("a.sdt")}).status, 0);
    ASSERT_EQ(board.control("set W1092 700"), "ok");
    ASSERT_EQ(board.control("set D1100 888"), "ok");
    auto r = kolvenctl({"upload", "shift", "--from", folder.file("a.sdt"), "--out", folder.file("b.sdt")});
    ASSERT_EQ(r.status, 0) << r.err;
    auto e = kolvenctl({"export", folder.file("b.sdt"), folder.file("b.txt")});
    ASSERT_EQ(e.status, 0) << e.err;
    auto lines = linesOf(readFile(folder.file("b.txt")));
    EXPECT_EQ(lines[5], "888");

    // Set-up data came from a.sdt: download it and the board has 650 again.
    ASSERT_EQ(kolvenctl({"--yes", "download", "setup", folder.file("b.sdt")}).status, 0);
    EXPECT_EQ(board.get("W1092"), "650");
}

TEST_F(CliTest, ExportOfASetupFile)
{
    ASSERT_EQ(board.control("set D1100 777"), "ok");
    ASSERT_EQ(board.control("set W1294 36"), "ok");
    ASSERT_EQ(kolvenctl({"upload", "shift", "--out", folder.file("A.sdt")}).status, 0);
    auto r = kolvenctl({"export", folder.file("A.sdt"), folder.file("A.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = readFile(folder.file("A.txt"));
    auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), 96u);
    EXPECT_EQ(lines[0], "A.sdt");
    EXPECT_EQ(lines[1].rfind("Date: ", 0), 0u);
    // "Date: " is six characters long, so a longer line means that a date follows it. The date
    // itself changes from run to run and is not compared.
    EXPECT_GT(lines[1].size(), 6u);
    EXPECT_EQ(lines[3], "Current Shift Data:");
    EXPECT_EQ(lines[5], "777");
    EXPECT_EQ(lines[95], "36");
    EXPECT_EQ(text.substr(text.size() - 4), "36\r\n");
}

TEST_F(CliTest, UnwritableOutputKeepsNothingHalfWritten)
{
    auto r = kolvenctl({"upload", "setup", "--out", folder.file("no/such/folder/x.sdt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("KOLVEN: No such file or directory"), std::string::npos) << r.err;
}

TEST_F(CliTest, PortNumberAndSpeedOverrideTheSettingsFile)
{
    // The settings name port 1 at 9600, and only port 7 is mapped to the board's device. The read
    // can succeed only if --port wins, and the settings file must be unchanged afterwards, as the
    // options count for one run only.
    writeFile(folder.file("Support/RSPort.cfg"), "1,9600\r\n");
    writeFile(folder.file("Support/PortMap.cfg"), "7," + board.device() + "\r\n");
    ASSERT_EQ(board.control("set W98 12"), "ok");
    auto r = kolvenctl({"--port", "7", "--baud", "19200", "read", "W98"}, false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "12\n");
    EXPECT_EQ(readFile(folder.file("Support/RSPort.cfg")), "1,9600\r\n");
}

// Ctrl+C during a transfer: the process cancels after the element in progress,
// says so and keeps no half-made file. The board keeps the line's real timing,
// so that the upload is still under way when the signal comes.
TEST(CliInterrupt, CtrlCCancelsAnUploadAndWritesNoFile)
{
    TempFolder folder;
    BoardProcess board{{"--trace"}};
    ASSERT_TRUE(board.started()) << board.errors();
    std::thread interrupter;
    auto r = runProgram(
        KOLVENCTL_PROGRAM,
        {"--folder", folder.path(), "--device", board.device(), "upload", "all", "--out", folder.file("x.sdt")},
        std::chrono::seconds(30), [&](pid_t pid) {
            // runProgram does not return until the child has ended, so the signal has to come from
            // another thread, started once the child's process id is known.
            interrupter = std::thread([&board, pid] {
                // Well into the transfer: the probe is two tokens, each element several more.
                board.traceTokens(40);
                ::kill(pid, SIGINT);
            });
        });
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread ends the whole test program.
    interrupter.join();
    // SIGINT is 2, so the status is 130, the shell's usual way to report an end by signal. The
    // messages below show that the program handled the signal and finished its own clean-up first.
    EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
    EXPECT_EQ(r.err,
              "kolvenctl: upload cancelled; " + folder.file("x.sdt") + " not written\nkolvenctl: stopped by SIGINT\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("x.sdt")));
}

} // namespace
} // namespace kolven::test
