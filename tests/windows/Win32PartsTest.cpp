// The Windows build's own parts: the COM port names, the port's error box, the safe
// file write, the folders and the local time's offset.
#include "base/LocalTime.h"
#include "base/ProgramFolder.h"
#include "base/SafeFileWrite.h"
#include "base/UserFolders.h"
#include "link/PortDevice.h"
#include "link/Win32SerialPort.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

TEST(Win32SerialPortNames, ComNamesTakeTheDevicePrefixOthersStayAsGiven)
{
    // Only COM followed by nothing but digits is rewritten, in capitals and with the device
    // prefix, without which Windows does not open ports above COM9. A missing number, a trailing
    // letter or a prefix already there leaves the name untouched.
    const struct {
        const char* given;
        const char* opened;
    } cases[] = {
        {"COM5", "\\\\.\\COM5"},
        {"com12", "\\\\.\\COM12"},
        {"\\\\.\\COM5", "\\\\.\\COM5"},
        {"COM", "COM"},
        {"COMX", "COMX"},
        {"COM5x", "COM5x"},
        {"/dev/ttyS0", "/dev/ttyS0"},
        {"\\\\.\\CNCA0", "\\\\.\\CNCA0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kolven::win32DeviceName(c.given), c.opened) << c.given;
}

TEST(Win32SerialPortNames, PortNumberOpensItsComPortUnlessPortMapNamesAnother)
{
    kolven::test::TempFolder folder;
    // Only port 7 is mapped, so port 3 falls back to COM3 while 7 becomes COM5.
    folder.write("Support/PortMap.cfg", "7,COM5\r\n");
    // The program folder is shared by the whole process, so the test puts the old one back at the
    // end; later cases would otherwise look for their files in this test's folder.
    const std::string previous = kolven::programFolder();
    kolven::setProgramFolder(folder.path());
    kolven::Win32SerialPort port;
    port.setPortNumber(3);
    EXPECT_EQ(port.devicePath(), "\\\\.\\COM3");
    port.setPortNumber(7);
    EXPECT_EQ(port.devicePath(), "\\\\.\\COM5");
    // A path set directly replaces the one derived from the port number, and gets the prefix as
    // well.
    port.setDevicePath("COM9");
    EXPECT_EQ(port.devicePath(), "\\\\.\\COM9");
    kolven::setProgramFolder(previous);
}

// The port dialog's "present": a device name the system knows (NUL always is), with or
// without the device prefix; a COM port that is not there and a file path are not.
TEST(Win32SerialPortNames, APortIsPresentWhenTheSystemHasADeviceOfItsName)
{
    EXPECT_TRUE(kolven::portDeviceExists("NUL"));
    EXPECT_TRUE(kolven::portDeviceExists("\\\\.\\NUL"));
    EXPECT_FALSE(kolven::portDeviceExists("COM97"));
    EXPECT_FALSE(kolven::portDeviceExists("\\\\.\\COM97"));
    EXPECT_FALSE(kolven::portDeviceExists("C:\\Windows"));
    EXPECT_FALSE(kolven::portDeviceExists(""));
}

TEST(Win32SerialPortErrors, APortThatIsNotThereIsSaidInTheErrorBoxForm)
{
    kolven::Win32SerialPort port;
    port.setDevicePath("COM97");
    auto error = port.open();
    ASSERT_TRUE(error);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(error->system, kolven::ErrorSystem::Windows);
    const std::string box = kolven::errorBoxText(*error);
    // rfind from position 0 can match only at the very start, so this checks how the box begins.
    // Error 2 is ERROR_FILE_NOT_FOUND, and the source is the prefixed name, not the COM97 that was
    // set.
    EXPECT_EQ(box.rfind("Error Number = 2\r\nError Source = \\\\.\\COM97\r\n\r\nCannot open \\\\.\\COM97: ", 0), 0u)
        << box;
    EXPECT_NE(box.find("Support/PortMap.cfg"), std::string::npos) << box;
    // The system's own words, without its line break or a doubled full stop.
    EXPECT_EQ(box.find(".."), std::string::npos) << box;
    // The search begins at the description because the lines above it have breaks of their own.
    EXPECT_EQ(box.find("\r\n", box.find("Cannot open")), std::string::npos) << box;

    // The device is still missing, yet the error is now about the settings: unsupported settings
    // are reported ahead of a port that cannot be opened.
    port.setSettings("300,n,8,1");
    error = port.open();
    ASSERT_TRUE(error);
    EXPECT_NE(error->description.find("is not supported"), std::string::npos) << error->description;
}

TEST(Win32SafeFileWrite, ReplacesAFileAndLeavesNoTemporaryFileBehind)
{
    kolven::test::TempFolder folder;
    const std::string target = folder.file("set.sdt");
    // The result is an optional error, so false means the write succeeded. The second write finds
    // the file already there and has to replace it.
    ASSERT_FALSE(kolven::writeTextFileSafely(target, "first"));
    ASSERT_FALSE(kolven::writeTextFileSafely(target, "second, longer"));
    EXPECT_EQ(folder.read("set.sdt"), "second, longer");
    // Counts whatever is in the folder: the target alone gives 1, a temporary file left beside it
    // would give 2.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Win32SafeFileWrite, RefusesAFolderAndAMissingFolderWithTheSystemsReason)
{
    kolven::test::TempFolder folder;
    std::filesystem::create_directory(folder.file("jobs"));
    auto error = kolven::writeTextFileSafely(folder.file("jobs"), "x");
    ASSERT_TRUE(error);
    EXPECT_NE(error->description.find("folder"), std::string::npos) << error->description;
    // The parent folders do not exist, so the system reports a missing path (3) rather than a
    // missing file (2).
    error = kolven::writeTextFileSafely(folder.file("no/such/file.txt"), "x");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->system, kolven::ErrorSystem::Windows);
    EXPECT_EQ(error->number, 3); // ERROR_PATH_NOT_FOUND
    EXPECT_NE(error->description.find("file.txt"), std::string::npos) << error->description;
}

TEST(Win32Folders, ThePerUserFolderIsUnderLocalAppDataAndTheProgramKnowsItsOwn)
{
    const char* local = std::getenv("LOCALAPPDATA");
    ASSERT_TRUE(local && *local);
    EXPECT_EQ(kolven::userDataFolder(), (std::filesystem::path(local) / "KOLVEN").string());
    const std::string own = kolven::executableFolder();
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(std::filesystem::is_directory(own)) << own;
}

TEST(Win32LocalTime, TheOffsetIsLocalTimeLessUtc)
{
    // Both conversions and the offset use this one instant, so a clock moving on between the calls
    // cannot change the difference.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_s(&utc, &now);
    std::tm local = kolven::localTime(now);
    const long offset = kolven::utcOffsetSeconds(now);
    EXPECT_EQ(offset % 60, 0);
    // _mkgmtime reads both sets of fields as if they were UTC, so their difference is the offset
    // alone: at 12:00 UTC, local fields of 13:00 give 3600. It may also normalise the struct it is
    // given, which is why neither is const.
    EXPECT_LE(offset < 0 ? -offset : offset, 14 * 3600);
    // The local fields are UTC's moved on by the offset.
    EXPECT_EQ(::_mkgmtime(&local) - ::_mkgmtime(&utc), offset);
}

} // namespace
