/*
 * Saves, opens and rejects set-up files, both through the byte-level encoder and decoder and
 * through the commands that work on the global data sets. Opening replaces the working data, file
 * names and upload time only when the whole file decodes, and an older version tag puts a question
 * in between. Saving writes gDataSet and brings gSavedDataSet level with it, after which the save
 * question is not asked. Failure tests give the globals recognisable values first and check that
 * these survive. The fixed byte offsets hold for a version tag of 13 characters.
 */
#include "ShellTestSupport.h"

#include "shell/core/AppState.h"
#include "shell/core/SetupFile.h"
#include "shell/core/SetupFileCommands.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kolven::test {
namespace {

// Low byte first: 0x0D 0x00 gives 13. The index is not checked, so the caller has to know that two
// bytes are there.
std::uint16_t u16At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Put together in unsigned arithmetic and only then turned into a signed number, so four bytes of
// 0xFF give -1.
std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                     (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

std::vector<std::uint8_t> encode(const DataSetRecord& record)
{
    std::string reason;
    auto bytes = encodeSetupRecord(record, reason);
    EXPECT_TRUE(bytes) << reason;
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

class SetupFileTest : public LinkFixture {};

TEST_F(SetupFileTest, FactoryDataSetIs1550BytesWithItsLayout)
{
    gNewFile = true;
    auto saved = saveDataSetAs(folder.file("factory.sdt"));
    ASSERT_FALSE(saved.error);
    auto b = readBytes(folder.file("factory.sdt"));
    ASSERT_EQ(b.size(), 1550u);

    // The tag is a 2-byte length and its text, 2 + 13 = 15 bytes. The address array follows with a
    // 2-byte dimension count at 15, its element count at 17, its lower bound at 21 and the first
    // address at 25.
    EXPECT_EQ(u16At(b, 0), 13);
    EXPECT_EQ(std::string(b.begin() + 2, b.begin() + 15), "KOLVEN_R2.1.3");
    EXPECT_EQ(u16At(b, 15), 1);
    EXPECT_EQ(i32At(b, 17), 138);
    EXPECT_EQ(i32At(b, 21), 0);
    EXPECT_EQ(u16At(b, 25), 5);
    EXPECT_EQ(std::string(b.begin() + 27, b.begin() + 32), "B1011");
    // An address takes 2 bytes plus its length, so B1011 moves the offset from 25 to 32. After 138
    // of them it must stand where the value array begins.
    std::size_t at = 25;
    for (int i = 0; i < 138; ++i)
        at += 2 + u16At(b, at);
    EXPECT_EQ(at, 988u);
    EXPECT_EQ(std::string(b.begin() + 984, b.begin() + 988), "W834");
    // The value array has the same 10-byte header, 988 to 997, then 4 bytes per value: element 137
    // lies at 998 + 548 = 1546 and ends the file at 1550.
    EXPECT_EQ(u16At(b, 988), 1);
    EXPECT_EQ(i32At(b, 990), 138);
    EXPECT_EQ(i32At(b, 994), 0);
    EXPECT_EQ(i32At(b, 998 + 4 * 122), 600);
    EXPECT_EQ(i32At(b, 998 + 4 * 123), 1000);
    EXPECT_EQ(i32At(b, 1546), 0);
    EXPECT_EQ(saved.caption, "KOLVEN - [factory.sdt]");
}

TEST_F(SetupFileTest, SaveThenOpenIsClean)
{
    gDataSet.Values[37] = -3;
    gDataSet.Values[121] = 655359999;
    gDataSet.Addresses[5] = "W2000";
    auto saved = saveDataSetAs(folder.file("A.sdt"));
    ASSERT_FALSE(saved.error);
    EXPECT_EQ(QuerySaveChanges(prompter), SaveChangesAnswer::None);
    const DataSetRecord written = gDataSet;

    NewDataSet();
    auto opened = openSetupFile(folder.file("A.sdt"), prompter, "18/12/2025 10:30:00");
    EXPECT_EQ(opened.outcome, OpenOutcome::Loaded);
    EXPECT_EQ(opened.caption, "KOLVEN - [A.sdt]");
    EXPECT_TRUE(prompter.prompts.empty());
    EXPECT_EQ(gDataSet, written);
    EXPECT_EQ(gSavedDataSet, written);
    EXPECT_FALSE(gNewFile);
    EXPECT_EQ(gFileNameTitle, "A.sdt");
    EXPECT_EQ(gFileNamePath, folder.file("A.sdt"));
    EXPECT_EQ(gUploadNOW, "18/12/2025 10:30:00");
    EXPECT_EQ(QuerySaveChanges(prompter), SaveChangesAnswer::None);
}

TEST_F(SetupFileTest, OlderVersionAsksAndCountsAsChanged)
{
    auto old = factoryDataSet("KOLVEN_R2.0.9");
    old.Values[122] = 650;
    writeBytes(folder.file("old.sdt"), encode(old));

    prompter.answerNext(Answer::Yes);
    auto opened = openSetupFile(folder.file("old.sdt"), prompter, "now");
    EXPECT_EQ(opened.outcome, OpenOutcome::Loaded);
    ASSERT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(prompter.prompts[0].title, "KOLVEN");
    EXPECT_EQ(prompter.prompts[0].text, "File created by set-up program version: KOLVEN_R2.0.9\r\n"
                                        "Data tables may not be properly aligned.\r\n\r\nDo you wish to continue?");
    EXPECT_EQ(prompter.prompts[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(prompter.prompts[0].icon, Icon::Information);
    EXPECT_EQ(gDataSet.VersionTag, "KOLVEN_R2.0.9");
    EXPECT_EQ(gDataSet.Values[122], 650);

    prompter.answerNext(Answer::Cancel);
    EXPECT_EQ(QuerySaveChanges(prompter), SaveChangesAnswer::Cancel);
    EXPECT_EQ(prompter.prompts.back().text, "Save Changes to File?");
    EXPECT_EQ(prompter.prompts.back().buttons, Buttons::YesNoCancel);
    EXPECT_EQ(prompter.prompts.back().icon, Icon::Exclamation);

    // Saving goes to the path that was opened and writes the current version tag, not the older
    // one that the working record was loaded with.
    ASSERT_FALSE(saveDataSet().error);
    EXPECT_EQ(QuerySaveChanges(prompter), SaveChangesAnswer::None);
    EXPECT_EQ(readSetupFile(folder.file("old.sdt"), gFileDataSet), std::nullopt);
    EXPECT_EQ(gFileDataSet.VersionTag, "KOLVEN_R2.1.3");
}

TEST_F(SetupFileTest, VersionQuestionNoAndCancelUseNothing)
{
    writeBytes(folder.file("old.sdt"), encode(factoryDataSet("KOLVEN_R2.0.9")));
    gDataSet.Values[122] = 700;
    const DataSetRecord working = gDataSet;
    prompter.answerNext(Answer::No);
    EXPECT_EQ(openSetupFile(folder.file("old.sdt"), prompter, "now").outcome, OpenOutcome::ChooseAnother);
    prompter.answerNext(Answer::Cancel);
    EXPECT_EQ(openSetupFile(folder.file("old.sdt"), prompter, "now").outcome, OpenOutcome::Abandoned);
    EXPECT_EQ(gDataSet, working);
    EXPECT_TRUE(gNewFile);
    EXPECT_EQ(gFileNameCaption, "[unnamed]");
}

TEST_F(SetupFileTest, ShortFileLoadsWithEmptyTail)
{
    auto shortSet = factoryDataSet(gVersionTag);
    // The record is complete, only shorter: its counts say 100. Loading fills elements 100 to 137
    // with empty addresses and zeros, not with factory content.
    shortSet.Addresses.resize(100);
    shortSet.Values.resize(100);
    shortSet.Values[99] = 42;
    writeBytes(folder.file("short.sdt"), encode(shortSet));
    auto opened = openSetupFile(folder.file("short.sdt"), prompter, "now");
    ASSERT_EQ(opened.outcome, OpenOutcome::Loaded);
    ASSERT_EQ(gDataSet.Addresses.size(), 138u);
    ASSERT_EQ(gDataSet.Values.size(), 138u);
    EXPECT_EQ(gDataSet.Addresses[99], "W1252");
    EXPECT_EQ(gDataSet.Values[99], 42);
    for (int i = 100; i <= 137; ++i) {
        EXPECT_EQ(gDataSet.Addresses[i], "") << i;
        EXPECT_EQ(gDataSet.Values[i], 0) << i;
    }
}

TEST_F(SetupFileTest, LongerFileLosesElementsBeyondTheLast)
{
    auto longSet = factoryDataSet(gVersionTag);
    // The first 138 elements are factory content and 138 to 199 are filler, so equality with the
    // factory set shows that the surplus was dropped.
    longSet.Addresses.resize(200, "W5000");
    longSet.Values.resize(200, 5);
    auto bytes = encode(longSet);
    bytes.insert(bytes.end(), {1, 2, 3}); // bytes after the record are ignored
    writeBytes(folder.file("long.sdt"), bytes);
    ASSERT_EQ(openSetupFile(folder.file("long.sdt"), prompter, "now").outcome, OpenOutcome::Loaded);
    EXPECT_EQ(gDataSet, factoryDataSet(gVersionTag));
}

// Overwrites width bytes from at, low byte first: 20000 is 0x4E20 and is stored as 20 4E 00 00. A
// patch that does not fit returns the bytes unchanged, so an offset past the end would hand back a
// good file.
std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, std::size_t at, std::int32_t value, int width)
{
    if (at + static_cast<std::size_t>(width) > bytes.size())
        return bytes;
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

struct Malformed {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<Malformed> malformedFiles()
{
    const auto good = encode(factoryDataSet("KOLVEN_R2.1.3"));
    // The counts are set against 1550 bytes: 139 values would end at 998 + 556 = 1554, four bytes
    // too far, and 20000 addresses need at least 40000 bytes for their lengths. 0x40000000 values
    // of 4 bytes make 2^32, which becomes 0 in 32-bit arithmetic and would slip through a size
    // check done that way.
    return {
        {"empty", {}},
        {"one byte", {0x0D}},
        {"tag longer than the file", {0xFF, 0xFF, 'K'}},
        {"address dimensions 2", patched(good, 15, 2, 2)},
        {"address dimensions 0", patched(good, 15, 0, 2)},
        {"addresses start at 1", patched(good, 21, 1, 4)},
        {"addresses start at -1", patched(good, 21, -1, 4)},
        {"negative address count", patched(good, 17, -1, 4)},
        {"huge address count", patched(good, 17, 0x7FFFFFFF, 4)},
        {"address count beyond the bytes", patched(good, 17, 20000, 4)},
        {"address text beyond the file", patched(good, 25, 0xFFFF, 2)},
        {"value dimensions 3", patched(good, 988, 3, 2)},
        {"values start at 1", patched(good, 994, 1, 4)},
        {"huge value count", patched(good, 990, 0x40000000, 4)},
        {"value count beyond the bytes", patched(good, 990, 139, 4)},
        {"no values", std::vector<std::uint8_t>(good.begin(), good.begin() + 988)},
        {"last value cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
    };
}

TEST_F(SetupFileTest, MalformedFilesAreRefusedAndChangeNothing)
{
    // The working, saved and buffer records are made to differ from each other and the upload time
    // gets a known text, so a refused file that reached even one of them is noticed.
    gDataSet.Values[122] = 601;
    const DataSetRecord working = gDataSet;
    const DataSetRecord saved = gSavedDataSet;
    gFileDataSet = factoryDataSet("buffer");
    const DataSetRecord buffer = gFileDataSet;
    gUploadNOW = "earlier";
    for (const auto& m : malformedFiles()) {
        SCOPED_TRACE(m.name);
        std::string reason;
        // The decoder is tried directly, then the same bytes go through the file command. A
        // malformed file has to fail before the version question, so no prompt may appear.
        EXPECT_FALSE(decodeSetupRecord(m.bytes, reason));
        EXPECT_FALSE(reason.empty());
        const std::string path = folder.file("bad.sdt");
        writeBytes(path, m.bytes);
        auto opened = openSetupFile(path, prompter, "now");
        EXPECT_EQ(opened.outcome, OpenOutcome::Failed);
        ASSERT_TRUE(opened.error);
        EXPECT_TRUE(namesFileAndReason(*opened.error, path)) << opened.error->description;
        EXPECT_EQ(gDataSet, working);
        EXPECT_EQ(gSavedDataSet, saved);
        EXPECT_EQ(gFileDataSet, buffer);
        EXPECT_EQ(gUploadNOW, "earlier");
        EXPECT_TRUE(gNewFile);
        EXPECT_EQ(gFileNameCaption, "[unnamed]");
    }
    EXPECT_TRUE(prompter.prompts.empty());
}

// A transfer writes to the addresses a file holds: a text that is not a
// controller address would land in the flag byte, in B0 or W0.
TEST_F(SetupFileTest, FileWithAnUnsoundAddressIsRefused)
{
    // Bytes that cannot be printed are expected in the message as \x and two hex digits. The W
    // case with two zero bytes is built with an explicit length, because a plain literal would end
    // at the first of them. A word at 65535 would need its second byte at 65536, past 16 bits.
    struct Case {
        std::string address;
        std::string shown;
    } cases[] = {{"ZZZ", "ZZZ"},
                 {std::string("W\0\0", 3), "W\\x00\\x00"},
                 {"\xFF\xFE", "\\xFF\\xFE"},
                 {"X30", "X30"},
                 {"W98x", "W98x"},
                 {"W65535", "W65535"}};
    gDataSet.Values[122] = 601;
    const DataSetRecord working = gDataSet;
    const std::string path = folder.file("edited.sdt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        DataSetRecord edited = factoryDataSet(gVersionTag);
        edited.Addresses[5] = c.address;
        writeBytes(path, encode(edited));
        auto opened = openSetupFile(path, prompter, "now");
        EXPECT_EQ(opened.outcome, OpenOutcome::Failed);
        ASSERT_TRUE(opened.error);
        EXPECT_EQ(opened.error->description,
                  "Element 5 holds the address \"" + c.shown + "\", which is not a controller address. (" + path + ")");
        EXPECT_EQ(gDataSet, working);
        EXPECT_TRUE(gUploadNOW.empty());
    }

    // The forms the link decodes, and elements without an address, are taken.
    DataSetRecord sound = factoryDataSet(gVersionTag);
    sound.Addresses[5] = "X120.3";
    sound.Addresses[6] = "1f00h";
    sound.Addresses[7] = "";
    writeBytes(path, encode(sound));
    EXPECT_EQ(openSetupFile(path, prompter, "now").outcome, OpenOutcome::Loaded);
    EXPECT_EQ(gDataSet.Addresses[5], "X120.3");
    EXPECT_TRUE(prompter.prompts.empty());
}

TEST_F(SetupFileTest, EveryTruncationOfAGoodFileIsRefused)
{
    const auto good = encode(factoryDataSet(gVersionTag));
    std::string reason;
    // Lengths 0 to 1549 must fail: a cut record is an error even when the cut falls between two
    // values, unlike a complete record with fewer elements, which loads.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(decodeSetupRecord(std::span(good.data(), n), reason)) << n;
    EXPECT_TRUE(decodeSetupRecord(good, reason));
}

TEST_F(SetupFileTest, MissingFilesFoldersAndPipesAreRefusedWithoutWaiting)
{
    DataSetRecord record = factoryDataSet("untouched");
    auto missing = readSetupFile(folder.file("none.sdt"), record);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(namesFileAndReason(*missing, folder.file("none.sdt")));
    EXPECT_EQ(missing->number, ENOENT);
    EXPECT_TRUE(readSetupFile(folder.path(), record));
    // Opening a pipe for reading normally blocks until there is a writer, so a careless read would
    // hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(folder.file("pipe.sdt").c_str(), 0600), 0);
    EXPECT_TRUE(readSetupFile(folder.file("pipe.sdt"), record));
    EXPECT_EQ(record.VersionTag, "untouched");
    EXPECT_EQ(describeFileError(*missing), "The file does not exist. (" + folder.file("none.sdt") + ")");

    // A file that cannot be reached is not reported as missing.
    std::filesystem::create_symlink(folder.file("loop.sdt"), folder.file("loop.sdt"));
    // The link points to itself, so following it ends in ELOOP rather than ENOENT.
    auto loop = readSetupFile(folder.file("loop.sdt"), record);
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->number, ELOOP);
    EXPECT_TRUE(namesFileAndReason(*loop, folder.file("loop.sdt"))) << loop->description;
}

TEST_F(SetupFileTest, FailedSaveKeepsThePreviousFileAndTheState)
{
    const std::string path = folder.file("keep.sdt");
    ASSERT_FALSE(saveDataSetAs(path).error);
    const auto before = readBytes(path);
    gDataSet.VersionTag = "KOLVEN_R2.0.9";
    gDataSet.Values[122] = 999;
    const DataSetRecord working = gDataSet;
    const DataSetRecord saved = gSavedDataSet;
    gFileNameCaption = "[keep.sdt]";

    // A file size limit below the record makes the write itself fail half way.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Crossing the size limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write fails with EFBIG instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, since an ordinary user could not raise the hard limit again.
    // 100 bytes is far below the 1550 of a record.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Limit and handler are put back before the first check on the result, because a failed ASSERT
    // leaves the test at once and later tests would run with them still in force.
    auto result = saveDataSet();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(result.error);
    EXPECT_TRUE(namesFileAndReason(*result.error, path)) << result.error->description;
    EXPECT_EQ(result.error->number, EFBIG);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(gDataSet, working);
    EXPECT_EQ(gSavedDataSet, saved);
    EXPECT_EQ(gFileNameCaption, "[keep.sdt]");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "keep.sdt"); // no temporary file left behind

    auto noFolder = saveDataSetAs(folder.file("missing/x.sdt"));
    ASSERT_TRUE(noFolder.error);
    EXPECT_EQ(gSavedDataSet, saved);
}

TEST_F(SetupFileTest, NewAndCaptions)
{
    gDataSet.Values[130] = 0;
    gFileNameTitle = "B.sdt";
    gFileNamePath = "/somewhere/B.sdt";
    EXPECT_EQ(NewDataSet(), "KOLVEN - [unnamed]");
    EXPECT_EQ(gDataSet, gDefaultDataSet);
    EXPECT_EQ(gSavedDataSet, gDefaultDataSet);
    EXPECT_TRUE(gNewFile);
    EXPECT_EQ(gFileNamePath, "/somewhere/B.sdt"); // the next Open starts there
    EXPECT_EQ(fileTitleOf("/a/b/C.sdt"), "C.sdt");
    // With no answer queued the prompter declines, so the result is false; the wording and buttons
    // are then read from the last prompt.
    EXPECT_FALSE(QueryUploadFirst(prompter));
    EXPECT_EQ(prompter.prompts.back().text, "Do you wish to first 'Upload Data' from the K6290?  ");
    EXPECT_EQ(prompter.prompts.back().icon, Icon::Question);
    EXPECT_EQ(prompter.prompts.back().buttons, Buttons::YesNo);
}

} // namespace
} // namespace kolven::test
