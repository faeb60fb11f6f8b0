/*
 * Checks the texts and values that describe a board: fault descriptions and communication error
 * texts looked up in code files, board names by type code, and the fault code and firmware
 * revision read over the link. Most tests build a LinkRig, whose folder, memory, port and prompter
 * stand in for the surroundings, so a test can plant a file or a byte and then look at the result,
 * the line log or the boxes shown. The last tests read the shipped data files instead, and set the
 * program folder for that.
 */
#include "tests/support/LinkRig.h"
#include "tests/support/TestNames.h"
#include "tests/support/TestPorts.h"
#include "tests/support/TraceLog.h"

#include "base/CodeTextFile.h"
#include "base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using kolven::test::LinkRig;

namespace {

const char* const kFaultFile = "Support/FaultErrCodes.txt";

// A missing file and an empty one give different texts, so the file is optional: nullopt writes
// nothing, an empty string writes a file without records.
struct DescriptionCase {
    const char* name;
    std::optional<std::string> file; // empty: no file
    std::int16_t code;
    const char* expected;
};

class FaultDescriptions : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(FaultDescriptions, LookTheCodeUpInTheFaultFile)
{
    const auto& c = GetParam();
    LinkRig bench;
    if (c.file)
        bench.folder.write(kFaultFile, *c.file);
    EXPECT_EQ(bench.link.FaultDescription(c.code), c.expected);
    // Even a missing file or record is told in the returned text alone, without a box.
    EXPECT_TRUE(bench.prompter.prompts.empty());
}

// The order matters: 42 appears twice to show that the first record wins. The 0a record shows that
// letter case is ignored, since the code looked up is written 0A.
const std::string kRecords = "00,No fault\r\n"
                             "0a,Lower-case code\r\n"
                             "42,\"Link failure, check the cable\"\r\n"
                             "FF,Top byte\r\n"
                             "100,Above a byte\r\n"
                             "FFFF,Minus one\r\n"
                             "42,Second record for 42\r\n";

// Codes are shown in hexadecimal, at least two digits wide: 10 becomes 0A, 256 becomes 100 and -1
// becomes FFFF. An unquoted comma ends the description, so code 45 keeps only "User program".
INSTANTIATE_TEST_SUITE_P(
    Cases, FaultDescriptions,
    ::testing::Values(DescriptionCase{"NoFile", std::nullopt, 10, "Fault Code (0AH): --- Fault File Not Found ---"},
                      DescriptionCase{"EmptyFile", "", 0, "Fault Code (00H): "},
                      DescriptionCase{"Zero", kRecords, 0, "Fault Code (00H): No fault"},
                      DescriptionCase{"LowerCaseCode", kRecords, 10, "Fault Code (0AH): Lower-case code"},
                      DescriptionCase{"QuotedCommaAndFirstMatchWins", kRecords, 0x42,
                                      "Fault Code (42H): Link failure, check the cable"},
                      DescriptionCase{"UnquotedCommaCutsTheText", "45,User program, see its source\r\n", 0x45,
                                      "Fault Code (45H): User program"},
                      DescriptionCase{"Byte", kRecords, 255, "Fault Code (FFH): Top byte"},
                      DescriptionCase{"ThreeDigits", kRecords, 256, "Fault Code (100H): Above a byte"},
                      DescriptionCase{"Negative", kRecords, -1, "Fault Code (FFFFH): Minus one"},
                      DescriptionCase{"NoRecord", kRecords, 0x33, "Fault Code (33H): "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultDescriptions, RestOfACutLineIsReadAsTheNextCode)
{
    LinkRig bench;
    bench.folder.write(kFaultFile, "45,User program, see its source\r\n46,Lost\r\n47,Found\r\n");
    // Records: (45, User program), (see its source, 46), (Lost, 47), (Found, "").
    EXPECT_EQ(bench.link.FaultDescription(0x46), "Fault Code (46H): ");
    // 47 was read as the description of "Lost", so no record has it as its code and only the
    // prefix is left.
    EXPECT_EQ(bench.link.FaultDescription(0x47), "Fault Code (47H): ");
}

TEST(FaultDescriptions, FileThatCannotBeReadIsReportedAndGivesThePrefix)
{
    LinkRig bench;
    // A directory under the file's name exists but cannot be read as a file, which gives EISDIR
    // rather than the answer for a missing file.
    std::filesystem::create_directories(bench.folder.file(kFaultFile));
    EXPECT_EQ(bench.link.FaultDescription(0x42), "Fault Code (42H): ");
    ASSERT_EQ(bench.prompter.prompts.size(), 1u);
    const auto& box = bench.prompter.prompts[0];
    EXPECT_EQ(box.title, "RSComm FaultDescription");
    // rfind with position 0 can match only at the start, so this checks the beginning of the text
    // and leaves the rest open.
    EXPECT_EQ(box.text.rfind("Error Number = " + std::to_string(EISDIR) + "\r\n\r\n", 0), 0u) << box.text;
    EXPECT_EQ(box.buttons, kolven::Buttons::Ok);
    EXPECT_EQ(box.icon, kolven::Icon::Information);
    // The failure path must also leave the link free for the next operation.
    EXPECT_FALSE(bench.link.Busy());
}

// Negative codes appear as their 16-bit pattern: -1 is FFFF and -32768 is 8000.
TEST(CodeTexts, HexCodesHaveAtLeastTwoUpperCaseDigits)
{
    EXPECT_EQ(kolven::hexCode(0), "00");
    EXPECT_EQ(kolven::hexCode(10), "0A");
    EXPECT_EQ(kolven::hexCode(66), "42");
    EXPECT_EQ(kolven::hexCode(255), "FF");
    EXPECT_EQ(kolven::hexCode(256), "100");
    EXPECT_EQ(kolven::hexCode(-1), "FFFF");
    EXPECT_EQ(kolven::hexCode(-32768), "8000");
}

TEST(CodeTexts, CommErrorLookupReadsAllRecordsAndTheLastWins)
{
    // The lookup takes no folder argument, yet finds what is written through bench.folder, so the
    // rig must exist although its link is not used.
    LinkRig bench;
    using Status = kolven::CodeLookup::Status;
    EXPECT_EQ(kolven::lookupCommErrorText("01").status, Status::FileMissing);
    bench.folder.write("Support/CommErrCodes.txt", "01,First\r\n02,\"Two, quoted\"\r\n01,Later\r\n");
    auto one = kolven::lookupCommErrorText("01");
    EXPECT_EQ(one.status, Status::Found);
    // Here the last of two records with the same code wins, the opposite of FaultDescription.
    EXPECT_EQ(one.description, "Later");
    EXPECT_EQ(kolven::lookupCommErrorText("02").description, "Two, quoted");
    EXPECT_EQ(kolven::lookupCommErrorText("03").status, Status::NoRecord);
}

struct BoardCase {
    std::int16_t code;
    const char* name;
    const char* lcfIndex;
};

// The type code is a character code: 49 is the digit 1. Codes without an entry are named by their
// character, as 70 gives F, or by number after a # as for -5. 57 has an entry of its own that
// reads "Not Defined". A board can have a name and still an empty index, as 55 does.
TEST(BoardTypes, NamesAndIndexesFollowTheTable)
{
    LinkRig bench;
    const BoardCase cases[] = {{49, "R7731", "1"},
                               {51, "R7735", "?"},
                               {55, "R7768", ""},
                               {57, "Not Defined", ""},
                               {58, "K6251", "@"},
                               {61, "K6262(PLC)", "C"},
                               {65, "V5382", "E"},
                               {68, "K6290(PLC)", "G"},
                               {69, "K6290(PLS)", ""},
                               {48, "0 Is Not Defined.", ""},
                               {70, "F Is Not Defined.", ""},
                               {90, "Z Is Not Defined.", ""},
                               {-5, "#-5 Is Not Defined.", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(bench.link.TargetboardName(c.code), c.name) << c.code;
        EXPECT_EQ(bench.link.LCFBoardIndex(c.code), c.lcfIndex) << c.code;
    }
}

TEST(BoardValues, FaultCodeReadsB8176AndGivesZeroOnFailure)
{
    LinkRig bench;
    bench.goOnline();
    bench.memory.setByte(8176, 0x42);
    EXPECT_EQ(bench.link.FaultCode(), 0x42);
    // After the handshake come the address bytes: 8176 is 1FF0, so 1F is echoed and F0 is answered
    // with the data byte itself.
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >1F <1F >F0 <42");
    bench.protocol.faults().silent = true;
    EXPECT_EQ(bench.link.FaultCode(), 0);
}

TEST(BoardValues, FirmwareRevisionNeedsAWorkingOnlineLink)
{
    LinkRig bench;
    bench.goOnline();
    bench.memory.setByte(8159, 23);
    EXPECT_EQ(bench.link.FirmwareRev(), 23);
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >1F <1F >DF <17");

    // Without clearing, the bytes of the successful read would still be in the log and the check
    // for an empty one would fail.
    bench.port.clearLog();
    bench.link.OnlineMode = false;
    EXPECT_EQ(bench.link.FirmwareRev(), -1);
    bench.link.OnlineMode = true;
    bench.link.CommError = true;
    EXPECT_EQ(bench.link.FirmwareRev(), -1);
    // Both refusals come before anything is sent, so -1 costs no traffic on the line.
    EXPECT_EQ(bench.log(), "");

    // The error flag has to be cleared first, or it would give the -1 and the unplugged port would
    // never be tried.
    bench.link.CommError = false;
    bench.port.unplug();
    EXPECT_EQ(bench.link.FirmwareRev(), -1) << "a failed read is no revision";
}

// The data files shipped in the program folder.
TEST(ShippedFiles, FaultFileHasARecordForEveryBoardFaultCode)
{
    kolven::setProgramFolder(KOLVEN_SUPPORT_PARENT);
    std::string content;
    // readTextFile gives an error value, so false means that the file was read.
    ASSERT_FALSE(kolven::readTextFile(kolven::supportFile("FaultErrCodes.txt"), content));
    auto records = kolven::parseCodeTexts(content);
    std::set<std::string> codes;
    bool quotedComma = false;
    for (const auto& r : records) {
        // insert reports false for a code already in the set, so a repeated code fails here.
        EXPECT_TRUE(codes.insert(r.code).second) << "code " << r.code << " twice";
        EXPECT_FALSE(r.description.empty()) << r.code;
        // A comma can stay inside a description only if the file quotes it; unquoted, it would end
        // the field and shift the records that follow.
        quotedComma = quotedComma || r.description.find(',') != std::string::npos;
    }
    // The codes run from 00 to 7A without a gap, 123 in all, each written as hexCode writes it.
    for (int code = 0; code <= 0x7A; ++code)
        EXPECT_EQ(codes.count(kolven::hexCode(code)), 1u) << kolven::hexCode(code);
    EXPECT_TRUE(quotedComma) << "at least one description holds a comma";
    // The folder set above outlasts this test, so it is set to the current directory for those
    // that follow.
    kolven::setProgramFolder(".");
}

TEST(ShippedFiles, CommErrorFileParsesIntoCodedRecords)
{
    kolven::setProgramFolder(KOLVEN_SUPPORT_PARENT);
    std::string content;
    ASSERT_FALSE(kolven::readTextFile(kolven::supportFile("CommErrCodes.txt"), content));
    auto records = kolven::parseCodeTexts(content);
    // Stops the test before records[0] is touched if the file yields too few records.
    ASSERT_GE(records.size(), 8u);
    EXPECT_EQ(records[0].code, "00");
    for (const auto& r : records) {
        // Two upper-case hexadecimal digits, the form hexCode gives for 0 to 255.
        EXPECT_EQ(r.code.size(), 2u) << r.code;
        EXPECT_EQ(r.code.find_first_not_of("0123456789ABCDEF"), std::string::npos) << r.code;
        EXPECT_FALSE(r.description.empty()) << r.code;
    }
    kolven::setProgramFolder(".");
}

} // namespace
