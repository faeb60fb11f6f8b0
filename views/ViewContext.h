#pragma once

#include <string>

namespace kolven {
class Prompter;
}

namespace kolven::views {

// The prompter behind every message box of the views and their entry fields.
// Until one is set, the GUI message boxes are used; tests set a scripted one.
Prompter& viewPrompter();
// Replaces the prompter (nullptr restores the GUI message boxes). The caller keeps ownership.
void setViewPrompter(Prompter* prompter);

// True when the controller may be written now: a link exists, OnlineMode is
// True, CommError is False and no link call is in progress on this thread (with
// a link runner installed, a write waits its turn behind the job in progress).
bool controllerWritable();
// Writes `value` to `address` only when controllerWritable(), as a link job;
// returns whether it did (or posted the write).
bool writeIfOnline(const std::string& address, const std::string& value);
// Writes `value` to `address` only when a link exists, CommError is False and no
// link call is in progress (the test and blow-off commands check nothing else
// about the mode); returns whether it did.
bool writeUnlessFaulted(const std::string& address, const std::string& value);

} // namespace kolven::views
