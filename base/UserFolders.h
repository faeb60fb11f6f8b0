#pragma once

#include <string>

namespace kolven {

// The per-user data folder of KOLVEN: $XDG_DATA_HOME/KOLVEN, else
// $HOME/.local/share/KOLVEN (UserFoldersPosix.cpp); %LOCALAPPDATA%\KOLVEN on
// Windows (UserFoldersWin32.cpp). Empty when the variables are not set.
std::string userDataFolder();

// The per-user settings folder of KOLVEN: $XDG_CONFIG_HOME/KOLVEN, else
// $HOME/.config/KOLVEN; %LOCALAPPDATA%\KOLVEN on Windows. Empty when not set.
std::string userConfigFolder();

} // namespace kolven
