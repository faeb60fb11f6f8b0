/*
 * Exercises the program download and upload commands from parsed arguments to exit status,
 * messages, board memory and written files. The fixture parses a command line, runs it in this
 * process on a simulated link and collects both output streams, so a test can then look at the
 * rig's memory and its record of writes. Status 2 marks a program file that cannot be used, status
 * 1 a run that was not confirmed or failed on the link. The last test instead starts the real
 * executable as a child process, because it needs a signal delivered to a running download.
 */
#include "CliTestSupport.h"

#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"
#include "tests/support/ProgramFiles.h"

#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

namespace kolven::test {
namespace {

// kolvenctl program in this process, against the in-process board on the fake clock.
class CliProgram : public ::testing::Test {
protected:
    RunResult kolvenctl(std::vector<std::string> args, bool interactive = false)
    {
        // The folder option has to stand before the command word, so it goes in at the front and
        // tests pass only what follows it.
        args.insert(args.begin(), {"--folder", rig.folder.path()});
        std::string error;
        auto options = cli::parseArguments(args, error);
        // Arguments that do not parse fail the test here and give back a default RunResult, so a
        // test of parse errors calls parseArguments directly.
        if (!options) {
            ADD_FAILURE() << error;
            return {};
        }
        std::ostringstream out;
        std::ostringstream err;
        const cli::CliContext context{rig.port, rig.clock, interactive};
        RunResult result;
        result.status = cli::runCommand(*options, out, err, context);
        result.out = out.str();
        result.err = err.str();
        return result;
    }
    std::string program(ProgramFileSet wanted = {})
    {
        // Fills in an image only when the caller set none: 8 records of 16 bytes, 4000H to 407FH.
        // A caller's malformed image therefore reaches the file unchanged.
        if (!wanted.hex)
            wanted.hex = hexImage(0x4000, 8);
        return writeProgram(rig.folder, "JOB7", wanted);
    }

    LinkRig rig;
    // Built from the rig's link and port, so it must stay declared after rig; members are
    // initialised in declaration order.
    ModuleState state{rig.link, rig.port};
};

TEST_F(CliProgram, DownloadWithYesProgramsTheBoard)
{
    auto r = kolvenctl({"--yes", "program", "download", program()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(rig.memory.byte(0x4000), imageRecordBytes(0)[0]);
    // Last byte of the last record: 0x4000 + 7 * 16 + 15 = 0x407F.
    EXPECT_EQ(rig.memory.byte(0x407F), imageRecordBytes(7)[15]);
    // The ident AB1 starts at 61424, and 61432 holds the 60 that the confirmation shows as the
    // checksum.
    EXPECT_EQ(rig.memory.byte(61424), 'A');
    EXPECT_EQ(rig.memory.byte(61432), 60);
    // The confirmation's columns lined up for the terminal, then the end.
    EXPECT_NE(r.err.find("Program Download - [AB1]: Program to be loaded into module (on disk):\n"
                         "  Program Ident:      AB1\n"
                         "  Program Revision:   5\n"
                         "  Program Checksum:   60\n"
                         "  Target Board:       K6290(PLC)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Program Download: Program Download Complete!\n"), std::string::npos) << r.err;
}

TEST_F(CliProgram, ProgressOnATerminalFollowsTheRecords)
{
    auto r = kolvenctl({"--yes", "program", "download", program()}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string line = "\r\x1b[K"; // back to the start of the line, which is cleared
    // The total is 9 for 8 records, because writing the ident counts as a step of its own.
    EXPECT_NE(r.err.find("Do You Wish to Continue?\n\n" + line + "Writing to Program Address:    0/9"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(line + "Writing to Program Address: 4000H  1/9"), std::string::npos) << r.err;
    // The eighth record starts at 4000H + 7 * 10H = 4070H; the address shown is a record's start,
    // not its end.
    EXPECT_NE(r.err.find(line + "Writing to Program Address: 4070H  8/9"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(line + "Writing Program Ident ...   9/9"), std::string::npos) << r.err;
    // The box after the progress starts on a line of its own.
    EXPECT_NE(r.err.find("9/9\nProgram Download: Program Download Complete!\n"), std::string::npos) << r.err;
}

TEST_F(CliProgram, DownloadWithoutYesPrintsTheQuestionAndSendsNothing)
{
    auto r = kolvenctl({"program", "download", program()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Program Download - [AB1]: Program to be loaded"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Do You Wish to Continue?\n"), std::string::npos);
    EXPECT_NE(r.err.find("kolvenctl: not confirmed; nothing sent (--yes confirms)\n"), std::string::npos) << r.err;
    EXPECT_TRUE(rig.writesSince(0).empty());
    EXPECT_EQ(rig.memory.byte(0x4000), 0);
}

TEST_F(CliProgram, ProgramTheBoardCannotTakeIsAFileError)
{
    ProgramFileSet wanted;
    wanted.rev.reset();
    auto r = kolvenctl({"--yes", "program", "download", program(wanted)});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Revision File is Not Valid"), std::string::npos) << r.err;
    EXPECT_EQ(rig.log(), "");

    auto missing = kolvenctl({"--yes", "program", "download", rig.folder.file("NONE.qpx")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "kolvenctl: " + rig.folder.file("NONE.qpx") + ": no such file\n");

    // Brings back the revision file dropped above, so that the bad hex line is the only thing
    // wrong with this set.
    wanted = {};
    // Two good records come before the bad line, so the empty write list below shows that the
    // whole file is checked before the first record goes out.
    wanted.hex = hexImage(0x4000, 2) + ":10400000ZZ\r\n";
    auto malformed = kolvenctl({"--yes", "program", "download", program(wanted)});
    EXPECT_EQ(malformed.status, 2);
    EXPECT_NE(malformed.err.find("Program Dump: Currently Selected Program is Invalid."), std::string::npos);
    EXPECT_TRUE(rig.writesSince(0).empty());

    // A record over the set-up words (W1298, the passcode) is refused before the board is touched.
    wanted.hex = hexImage(0x4000, 2) + ":020512003412A1\r\n";
    // 0512H is 1298. The record's own checksum is right (02 + 05 + 12 + 34 + 12 = 5FH, and 5FH +
    // A1H = 100H), so only its address can be the reason for the refusal.
    auto outside = kolvenctl({"--yes", "program", "download", program(wanted)});
    EXPECT_EQ(outside.status, 2);
    EXPECT_NE(outside.err.find("JOB7.hex, line 4, loads the record at 0512H, outside the program area of the "
                               "K6290(PLC) (4000H to BFFFH)."),
              std::string::npos)
        << outside.err;
    EXPECT_NE(outside.err.find("Nothing was sent to the board."), std::string::npos);
    EXPECT_TRUE(rig.writesSince(0).empty());
}

TEST_F(CliProgram, WrongChecksumIsACommunicationFault)
{
    rig.protocol.faults().wrongChecksumRecord = 3;
    auto r = kolvenctl({"--yes", "program", "download", program()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Program Download: Checksum Error, Program Download Halted!\n"), std::string::npos) << r.err;
}

TEST_F(CliProgram, UploadWritesTheProgramFilesBesideTheQpxFile)
{
    // Each byte holds the low half of its address, which makes the first record's data 00 to 0F.
    for (std::uint16_t a = 0x2000; a < 0x4000; ++a)
        rig.memory.setByte(a, static_cast<std::uint8_t>(a));
    rig.folder.write("SPARE.qpx", "4,spare\r\n"); // R7752: 0x2000..0x3FFF
    auto r = kolvenctl({"program", "upload", rig.folder.file("SPARE.qpx")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Program Upload: Program Upload Complete!\n");
    const auto lines = linesOf(rig.folder.read("SPARE.hex"));
    // 2000H bytes are 8192, or 512 records of 16, plus one closing line. It is an ASSERT because
    // lines[0] is read next.
    ASSERT_EQ(lines.size(), 513u);
    EXPECT_EQ(lines[0], ":10200000000102030405060708090A0B0C0D0E0F58");
    // The eight zero bytes are built by count, since a plain literal would end at its first zero.
    EXPECT_EQ(rig.folder.read("SPARE.rev"), std::string(8, '\0') + "0000\r\n");

    auto missing = kolvenctl({"program", "upload", rig.folder.file("NONE.qpx")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_FALSE(std::filesystem::exists(rig.folder.file("NONE.hex")));
}

TEST(CliProgramOptions, NeedADirectionAndAFile)
{
    std::string error;
    EXPECT_FALSE(cli::parseArguments({"program", "download"}, error));
    EXPECT_EQ(error, "program needs download or upload and a program file (.qpx)");
    EXPECT_FALSE(cli::parseArguments({"program", "flash", "x.qpx"}, error));
    // Parsing accepts a name without looking for the file; a missing one is reported when the
    // command runs.
    EXPECT_TRUE(cli::parseArguments({"program", "upload", "x.qpx"}, error));
}

// Over a pty against kolven-board with line timing: Ctrl+C while the records stream
// lets the download complete, with a word how long it takes, and then ends the run.
TEST(CliProgramOverPty, CtrlCWhileRecordsStreamLetsTheDownloadFinish)
{
    TempFolder folder;
    BoardProcess board{{"--baud", "19200", "--trace"}};
    ASSERT_TRUE(board.started()) << board.errors();
    ASSERT_EQ(board.control("pause"), "ok");
    ProgramFileSet wanted;
    // 120 records carry 1920 data bytes, about a second at 19200 baud with ten bits a character,
    // which leaves time for the signal to land mid-download.
    wanted.hex = hexImage(0x4000, 120);
    const std::string qpx = writeProgram(folder, "JOB7", wanted);
    std::thread interrupter;
    auto r = runProgram(KOLVENCTL_PROGRAM,
                        {"--folder", folder.path(), "--device", board.device(), "--yes", "program", "download", qpx},
                        std::chrono::seconds(30), [&](pid_t pid) {
                            // Polling runs on its own thread so that this callback can return
                            // while the child is being waited for.
                            interrupter = std::thread([&board, pid] {
                                // Gives up after some 5 seconds without sending a signal; the run
                                // then ends normally and the status check fails.
                                for (int i = 0; i < 500; ++i) {
                                    const auto tokens = board.traceTokens();
                                    if (std::count(tokens.begin(), tokens.end(), ">03") > 0 && tokens.size() > 200) {
                                        ::kill(pid, SIGINT);
                                        return;
                                    }
                                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                }
                            });
                        });
    // Joined before anything is checked: the thread uses board by reference, and destroying a
    // thread that is still joinable ends the whole test program.
    interrupter.join();
    EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
    EXPECT_NE(r.err.find("kolvenctl: program download in progress; it finishes in about "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Program Download Complete!\nkolvenctl: stopped by SIGINT\n"), std::string::npos) << r.err;
    // Last byte of the last record, 16384 + 1904 + 15 = 18303, so no record was dropped after the
    // signal.
    EXPECT_EQ(board.get("B" + std::to_string(0x4000 + 16 * 119 + 15)), std::to_string(imageRecordBytes(119)[15]));
    // 65 is 'A', the ident's first letter. The ident is written after the records, so finding it
    // shows the download reached its final step.
    EXPECT_EQ(board.get("B61424"), "65");
}

} // namespace
} // namespace kolven::test
