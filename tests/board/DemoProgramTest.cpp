#include "board/DemoProgram.h"
#include "board/FactoryProgram.h"
#include "link/HexRecord.h"
#include "link/ProgramDownload.h"
#include "tests/support/LinkRig.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

using kolven::Answer;
using kolven::test::LinkRig;

namespace {

// The demo program, written as kolven-board --write-demo-program does, passes the
// program checks and downloads cleanly into the board, whose ident then names it.
TEST(DemoProgram, PassesTheChecksAndDownloadsCleanly)
{
    LinkRig rig;
    const std::string base = rig.folder.file("Programs/DEMO");
    ASSERT_EQ(kolven::board::writeDemoProgram(base), std::nullopt);
    for (const char* extension : {".qpx", ".rev", ".hex", ".lcf"})
        EXPECT_FALSE(kolven::test::readFile(base + extension).empty()) << extension;

    // Only data records inside the K6290's program area, then the end record.
    const auto lines = kolven::textLines(kolven::test::readFile(base + ".hex"));
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.back(), kolven::kHexEndRecord);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto record = kolven::parseHexRecord(lines[i]);
        ASSERT_TRUE(record) << lines[i];
        EXPECT_EQ(lines[i].substr(7, 2), "00") << lines[i];
        EXPECT_GE(record->address(), kolven::board::kProgramAreaStart);
        EXPECT_LE(record->address() + record->count,
                  kolven::board::kProgramAreaStart + kolven::board::kProgramAreaLength);
    }

    // The simulated board is delivered with its program: the erased part holds 0xFF.
    kolven::board::loadFactoryProgram(rig.memory, 0);
    ASSERT_TRUE(rig.goOnline());
    rig.link.DownloadFile(base + ".qpx");
    ASSERT_TRUE(rig.link.ValidProgram());
    EXPECT_EQ(rig.link.programFiles().FileBoardName, "K6290(PLC)");
    rig.prompter.answerNext(Answer::Yes);
    kolven::ProgramDownload download(rig.link);
    download.runToEnd(rig.clock);
    EXPECT_EQ(download.outcome(), kolven::ProgramDownload::Outcome::Completed);
    ASSERT_FALSE(rig.prompter.prompts.empty());
    EXPECT_EQ(rig.prompter.prompts.back().text, "Program Download Complete!");

    std::string ident;
    for (std::uint16_t i = 0; i < 8 && rig.memory.byte(static_cast<std::uint16_t>(61424 + i)); ++i)
        ident += static_cast<char>(rig.memory.byte(static_cast<std::uint16_t>(61424 + i)));
    EXPECT_EQ(ident, kolven::board::kDemoIdent);
    EXPECT_EQ(rig.memory.byte(61432), kolven::board::kDemoChecksum);
    EXPECT_EQ(rig.memory.byte(61433), kolven::board::kDemoRevision);
    // The image's bytes, with the erased ones, add up to the checksum its ident names.
    unsigned sum = 0;
    for (std::uint32_t a = 0; a < kolven::board::kProgramAreaLength; ++a)
        sum += rig.memory.byte(static_cast<std::uint16_t>(kolven::board::kProgramAreaStart + a));
    EXPECT_EQ(sum % 256, kolven::board::kDemoChecksum);
}

} // namespace
