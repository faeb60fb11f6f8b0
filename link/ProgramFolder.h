#pragma once

#include <string>

namespace kolven {

// The program's folder: where Support/ (settings and data files) and Help/ live.
// Front ends set it once at start-up; it defaults to the current folder.
const std::string& programFolder();
void setProgramFolder(const std::string& folder);

// programFolder() + "/Support/" + name.
std::string supportFile(const std::string& name);

} // namespace kolven
