/*
 * Puts things that are not ordinary small files where the link expects its support text files, and
 * checks that reading them neither hangs nor damages them. A FIFO, a link to an endless device and
 * an oversized file are planted in turn for the settings, the fault texts and the port map; each
 * must be refused and the built-in defaults used. A separate test covers settings reached through
 * symbolic links, and the last one calls the read and write functions directly at the size limit.
 * Those functions return an error that tests false on success.
 */
#include "tests/support/LinkRig.h"

#include "base/TextFile.h"
#include "link/PortMap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using kolven::Answer;
using kolven::test::LinkRig;

// What stands where a support text file should be.
enum class Planted { Fifo, LinkToZero, TooLarge };

// Plants `what` at `path`; a FIFO would hold a reader that waits for a writer for ever.
void plant(Planted what, const std::string& path)
{
    // The parent folder has to exist before anything can be planted in it. A failing ASSERT in
    // this helper leaves only the helper, not the test that called it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    switch (what) {
    case Planted::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Planted::LinkToZero:
        // Reading this device never reaches an end, so a reader that collects everything up to the
        // end of file would not return.
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Planted::TooLarge: {
        // The text begins with a valid settings line of 8 bytes and is one byte over the limit
        // once the "y" is added. A reader that cut the file short instead of refusing it would
        // find usable settings, and no error would be reported.
        std::string line(kolven::kMaxTextFileSize, 'x');
        line.replace(0, 8, "1,9600\r\n");
        ASSERT_FALSE(kolven::writeTextFile(path, line + "y"));
        break;
    }
    }
}

class UnreadableSupportFile : public ::testing::TestWithParam<Planted> {};

// A settings file behind a symbolic link is never replaced through it: not a large
// file it cannot read, not an empty one, not a link to nothing (which would create
// its target).
TEST(SettingsBehindALink, IsNeverWrittenThrough)
{
    LinkRig bench;
    const std::string settings = bench.link.CommSettingsFile();
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    const std::string large = bench.folder.file("large.dat");
    ASSERT_FALSE(kolven::writeTextFile(large, std::string(kolven::kMaxTextFileSize + 10, 'x')));
    const std::string empty = bench.folder.file("empty.dat");
    ASSERT_FALSE(kolven::writeTextFile(empty, ""));
    // Only the path is made, never the file, so the link to it dangles.
    const std::string nothing = bench.folder.file("nothing.dat");
    for (const auto& target : {large, empty, nothing}) {
        SCOPED_TRACE(target);
        // Removes the link itself, not its target. In the first round nothing is there yet, which
        // is not an error.
        std::filesystem::remove(settings);
        std::filesystem::create_symlink(target, settings);
        // The round with the empty file shows no box and does not use its answer; since each round
        // queues Cancel, one left over changes nothing.
        bench.prompter.answerNext(Answer::Cancel);
        bench.link.OpenRSComm(bench.port);
        EXPECT_TRUE(bench.link.OnlineMode);
        EXPECT_EQ(bench.port.portNumber(), 1);
        // An empty file can be read and just means the defaults, so it is not reported. The other
        // two cannot be read.
        EXPECT_EQ(bench.prompter.prompts.size(), target == empty ? 0u : 1u);
        bench.prompter.prompts.clear();
        // Also fails if the link had been replaced by a regular file of the same name.
        EXPECT_EQ(std::filesystem::read_symlink(settings), target);
        bench.link.CloseRSComm();
    }
    EXPECT_EQ(std::filesystem::file_size(large), kolven::kMaxTextFileSize + 10);
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
    EXPECT_FALSE(std::filesystem::exists(nothing));
}

// Each support text file: refused at once, reported as the link reports a file
// it cannot read.
TEST_P(UnreadableSupportFile, IsRefusedWithoutWaitingAndReportedAsUnreadable)
{
    {
        // Each of the three blocks has a rig and folder of its own, so only one support file is
        // spoiled at a time and the prompts are counted from zero.
        LinkRig bench;
        plant(GetParam(), bench.link.CommSettingsFile());
        bench.prompter.answerNext(Answer::Cancel);
        bench.link.OpenRSComm(bench.port);
        ASSERT_EQ(bench.prompter.prompts.size(), 1u);
        EXPECT_EQ(bench.prompter.prompts[0].title, "RSComm InitializeRSComm");
        EXPECT_NE(bench.prompter.prompts[0].text.find("RSPort.cfg"), std::string::npos);
        // The file is the user's: kept as it is, and the link runs on the defaults.
        EXPECT_NE(bench.prompter.prompts[0].text.find(
                      "\r\n\r\nThe file is kept as it is; port 1 at 9600 baud is used until it can be read."),
                  std::string::npos);
        EXPECT_TRUE(bench.port.isOpen());
        EXPECT_EQ(bench.port.portNumber(), 1);
        EXPECT_EQ(bench.port.settings(), "9600,n,8,1");
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(bench.link.CommSettingsFile(), ec);
        // The size is meaningful only for the regular file; the other two are checked by type.
        // symlink_status looks at the link itself, while status follows it.
        if (GetParam() == Planted::TooLarge) {
            EXPECT_EQ(std::filesystem::file_size(bench.link.CommSettingsFile()), kolven::kMaxTextFileSize + 1);
        } else {
            EXPECT_EQ(std::filesystem::is_symlink(status), GetParam() == Planted::LinkToZero);
            EXPECT_EQ(std::filesystem::is_fifo(std::filesystem::status(bench.link.CommSettingsFile(), ec)),
                      GetParam() == Planted::Fifo);
        }
    }
    {
        LinkRig bench;
        plant(GetParam(), bench.folder.file("Support/FaultErrCodes.txt"));
        // Without its table the description still gives the code in hexadecimal, followed by no
        // text.
        EXPECT_EQ(bench.link.FaultDescription(3), "Fault Code (03H): ");
        ASSERT_EQ(bench.prompter.prompts.size(), 1u);
        EXPECT_EQ(bench.prompter.prompts[0].title, "RSComm FaultDescription");
    }
    {
        LinkRig bench;
        plant(GetParam(), bench.folder.file("Support/PortMap.cfg"));
        // With the map unreadable, the device number is the port number less one, so port 5 gives
        // ttyS4.
        EXPECT_EQ(kolven::deviceForPort(5), "/dev/ttyS4");
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, UnreadableSupportFile,
                         ::testing::Values(Planted::Fifo, Planted::LinkToZero, Planted::TooLarge),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores. The
                             // return after the switch serves values outside the enumeration.
                             switch (info.param) {
                             case Planted::Fifo:
                                 return std::string("Fifo");
                             case Planted::LinkToZero:
                                 return std::string("LinkToDevZero");
                             case Planted::TooLarge:
                                 return std::string("AboveTheLimit");
                             }
                             return std::string();
                         });

TEST(TextFile, ReadsRegularFilesUpToTheLimit)
{
    kolven::test::TempFolder folder;
    // Exactly the limit is still accepted; the same text with one more byte, below, is not.
    const std::string full(kolven::kMaxTextFileSize, 'a');
    folder.write("full.txt", full);
    std::string content;
    EXPECT_FALSE(kolven::readTextFile(folder.file("full.txt"), content));
    EXPECT_EQ(content.size(), kolven::kMaxTextFileSize);

    folder.write("over.txt", full + "b");
    auto over = kolven::readTextFile(folder.file("over.txt"), content);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->number, EFBIG);
    EXPECT_EQ(over->description, "File too large (" + folder.file("over.txt") + ")");
    // The string still held the full text of the previous read, so a failed read must clear it and
    // not leave old content for the caller.
    EXPECT_TRUE(content.empty());

    auto dir = kolven::readTextFile(folder.path(), content);
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->number, EISDIR);

    ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
    auto pipe = kolven::writeTextFile(folder.file("pipe"), "1,9600\r\n");
    ASSERT_TRUE(pipe) << "writing into a FIFO nobody reads would wait for ever";
}

} // namespace
