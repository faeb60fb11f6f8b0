#pragma once

// kolvenctl's report command runs a helper program that draws the report with Qt,
// so that kolvenctl itself links no Qt. It is found with kolven::helperProgram.
//
//   kolvenctl-report TITLE DATE SECTIONS VALUE...
//
// TITLE is the header's title ("[unnamed]" or "[" + file title + "]"), DATE the
// footer's date and time, SECTIONS "setup", "shift" or "both", and the VALUEs the
// data set's values by element, in decimal. The PDF comes on standard output,
// errors as "kolvenctl: ..." lines on standard error; exit status 0 when done.

namespace kolven::report {

inline constexpr const char* kReportHelperName = "kolvenctl-report";

} // namespace kolven::report
