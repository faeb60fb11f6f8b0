/*
 * Checks the edit that maps a port number to a device in the text of the port map. Each case gives
 * the text before, the edit and the exact text after, and the result is then read back through the
 * lookup, so writer and reader must agree on the format.
 */
#include "link/PortMapEdit.h"
#include "link/PortMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EditCase {
    const char* name;
    std::string before;
    int number;
    std::string device;
    std::string after;
};

class PortMapEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(PortMapEdit, WritesTheNumbersLineAndKeepsTheOthers)
{
    const auto& c = GetParam();
    const std::string after = kolven::withPortMapping(c.before, c.number, c.device);
    EXPECT_EQ(after, c.after);
    // The map reads back as written.
    EXPECT_EQ(kolven::mappedDevice(after, c.number), c.device);
}

const std::string kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0";

// A number is compared as a whole with blanks ignored: " 3 " counts as 3, but 13 is not touched by
// an edit of 1. The new line takes the place of the first match or goes to the end. Written lines
// end in \r\n, while a kept line such as "5,/dev/b\n" keeps its own ending. A device holding a
// comma is quoted, since the comma separates the fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortMapEdit,
    ::testing::Values(EditCase{"new_file", "", 3, kById, "3," + kById + "\r\n"},
                      EditCase{"replaced_in_place", "1,/dev/ttyS0\r\n3,/dev/ttyUSB0\r\n7,/dev/ttyACM0\r\n", 3, kById,
                               "1,/dev/ttyS0\r\n3," + kById + "\r\n7,/dev/ttyACM0\r\n"},
                      EditCase{"added_after_a_last_line_without_end", "1,/dev/ttyS0", 2, "/dev/ttyUSB1",
                               "1,/dev/ttyS0\r\n2,/dev/ttyUSB1\r\n"},
                      EditCase{"later_lines_of_the_number_dropped", "3,/dev/a\n5,/dev/b\n 3 , /dev/c\n", 3, "/dev/d",
                               "3,/dev/d\r\n5,/dev/b\n"},
                      EditCase{"lines_of_other_numbers_and_text_kept", "# adapters\r\n\r\n13,/dev/x\r\n", 1, "/dev/y",
                               "# adapters\r\n\r\n13,/dev/x\r\n1,/dev/y\r\n"},
                      EditCase{"comma_quoted", "", 4, "/dev/odd,name", "4,\"/dev/odd,name\"\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
