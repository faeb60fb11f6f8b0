#pragma once

namespace kolven::report {

// Makes standard output carry bytes unchanged (Windows would turn each \n of a PDF into \r\n)
// (StandardOutputPosix.cpp, StandardOutputWin32.cpp).
void useBinaryStandardOutput();

} // namespace kolven::report
