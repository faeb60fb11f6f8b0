#pragma once

#include <string>

class QPrinter;

namespace kolven::report {

// The report of the working data set on `printer`: the sections the report options
// choose, gFileNameCaption as its title, as many copies as the printer was given
// (drawn here when the printer cannot make copies itself); ends the job.
// False when the printer could not be started or the job failed.
bool printReport(QPrinter& printer);

// How many times the report must be drawn for the copies `printer` was given.
int copiesToDraw(const QPrinter& printer);

// The message for a job on `printer` that failed.
std::string printFailureText(const QPrinter& printer);

} // namespace kolven::report
