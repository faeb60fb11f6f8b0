/*
 * Pins the exact text of errorBoxText: the number, even when it is 0, a source line only if a
 * source was given, an empty line, then the description, all with CRLF line ends.
 */
#include "base/SystemError.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemError, BoxTextNamesTheSourceOnlyWhereThereIsOne)
{
    EXPECT_EQ(kolven::errorBoxText(kolven::systemError(2, "No such file or directory (/tmp/a.rev)")),
              "Error Number = 2\r\n\r\nNo such file or directory (/tmp/a.rev)");
    EXPECT_EQ(kolven::errorBoxText(kolven::systemError(16, "Device or resource busy.", "/dev/ttyUSB0")),
              "Error Number = 16\r\nError Source = /dev/ttyUSB0\r\n\r\nDevice or resource busy.");
    EXPECT_EQ(kolven::errorBoxText(kolven::systemError(0, "Checksum mismatch")),
              "Error Number = 0\r\n\r\nChecksum mismatch");
}

} // namespace
