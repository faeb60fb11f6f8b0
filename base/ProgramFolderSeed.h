#pragma once

#include <string>

namespace kolven {

// Copies the shipped files under `shipped` (Support/..., Help/...) into `folder`:
// Support files only where they are missing (they are the user's from then on),
// help pages also where the copy in `folder` differs. Copies are writable by
// their owner. False when a folder or a copy cannot be made; the rest is copied.
bool seedProgramFolder(const std::string& folder, const std::string& shipped);

// The program folder of a run that names none, ready for use: defaultProgramFolder
// of `executableFolder`, and when that is the per-user folder, created with its
// Support/ and Help/ and seeded from shippedFolder(executableFolder).
std::string setUpProgramFolder(const std::string& executableFolder);

} // namespace kolven
