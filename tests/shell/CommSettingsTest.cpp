#include "shell/core/CommSettings.h"
#include "shell/core/SerialDevices.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using kolven::CommPortSettings;
using kolven::test::TempFolder;

namespace {

// A number that does not fit 16 bits stops the reading; what was read before it stays.
TEST(CommSettings, ReadingStopsAtANumberTooLarge)
{
    TempFolder folder;
    folder.write("RSPort.cfg", "5,99999\r\n");
    CommPortSettings settings;
    const auto error = kolven::readCommPortSettings(folder.file("RSPort.cfg"), settings);
    ASSERT_TRUE(error);
    EXPECT_NE(error->number, 0);
    EXPECT_NE(error->description.find("99999"), std::string::npos);
    EXPECT_EQ(settings.PortNumber, 5);
    EXPECT_EQ(settings.PortSpeed, 9600);
}

// A file that cannot be written gives the operating system's reason, and the
// tool folders are not reached.
TEST(CommSettings, SaveFailureCarriesTheSystemsReason)
{
    TempFolder folder;
    folder.write("Support", "a file where the folder should be");
    fs::create_directories(folder.file("VTA51"));
    const auto error =
        kolven::saveCommPortSettings(folder.file("Support/RSPort.cfg"), kolven::toolFolders(folder.path()), {3, 19200});
    ASSERT_TRUE(error);
    EXPECT_NE(error->number, 0);
    EXPECT_NE(error->description.find("Support"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.file("VTA51/VANTOR.SFG")));
}

TEST(CommSettings, PortMappingKeepsTheFileAndCreatesIt)
{
    TempFolder folder;
    ASSERT_FALSE(kolven::writePortMapping(folder.file("PortMap.cfg"), 2, "/dev/ttyUSB0"));
    EXPECT_EQ(folder.read("PortMap.cfg"), "2,/dev/ttyUSB0\r\n");
    ASSERT_FALSE(kolven::writePortMapping(folder.file("PortMap.cfg"), 1, "/dev/ttyS4"));
    EXPECT_EQ(folder.read("PortMap.cfg"), "2,/dev/ttyUSB0\r\n1,/dev/ttyS4\r\n");
}

// Devices get the by-id link that leads to them; a link to a device the system
// did not report is listed too, described by its name; broken links are not.
TEST(SerialDevices, ByIdLinksAreMatchedByTheirTarget)
{
    TempFolder folder;
    folder.write("ttyUSB0", "");
    folder.write("ttyUSB1", "");
    fs::create_directories(folder.file("by-id"));
    fs::create_symlink("../ttyUSB1", folder.file("by-id/usb-Acme_Serial_Cable_42-if00-port0"));
    fs::create_symlink(folder.file("ttyUSB0"), folder.file("by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0"));
    fs::create_symlink(folder.file("gone"), folder.file("by-id/usb-Gone_Adapter-if00"));

    kolven::SerialDevice reported;
    reported.systemLocation = folder.file("ttyUSB0");
    reported.description = "FT232R USB UART";
    const auto devices = kolven::withByIdLinks({reported}, folder.file("by-id"));

    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].systemLocation, folder.file("ttyUSB0"));
    EXPECT_EQ(devices[0].description, "FT232R USB UART");
    EXPECT_EQ(devices[0].mapPath(), folder.file("by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0"));
    EXPECT_EQ(fs::path(devices[1].systemLocation), fs::canonical(folder.file("ttyUSB1")));
    EXPECT_EQ(devices[1].description, "Acme Serial Cable 42");
    EXPECT_EQ(devices[1].mapPath(), folder.file("by-id/usb-Acme_Serial_Cable_42-if00-port0"));

    EXPECT_EQ(kolven::withByIdLinks({reported}, folder.file("none"))[0].mapPath(), folder.file("ttyUSB0"));
}

} // namespace
