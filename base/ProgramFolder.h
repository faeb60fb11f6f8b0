#pragma once

#include <string>

namespace kolven {

// The program's folder: where Support/ (settings and data files) and Help/ live.
// Front ends set it once at start-up; it defaults to the current folder.
const std::string& programFolder();
void setProgramFolder(const std::string& folder);

// programFolder() + "/Support/" + name.
std::string supportFile(const std::string& name);

// The program folder of a run that names none, the same for every front end:
// `executableFolder` when it holds Support/ (as in the build tree), else the
// per-user data folder (base/UserFolders.h); the current folder when there is none.
std::string defaultProgramFolder(const std::string& executableFolder);

// The folder of the running program's executable; empty when it cannot be told
// (UserFoldersPosix.cpp, UserFoldersWin32.cpp).
std::string executableFolder();

// The shipped Support/ and Help/ files of a program whose executable lies in
// `executableFolder`: that folder itself when it holds Support/ (the build tree),
// else the installed data folder (share/kolven beside bin/).
std::string shippedFolder(const std::string& executableFolder);

// The path of the private helper program `name` (".exe" added on Windows) of an
// executable in `executableFolder`: beside it when it is there (the build tree and
// the Windows installation), else in the installed helpers' folder (libexec/kolven
// beside bin/).
std::string helperProgram(const std::string& executableFolder, const std::string& name);

} // namespace kolven
