// Where the program lives, and where it keeps its user's files.
#pragma once

#include <string>

namespace platform {

// The folder of the running executable, with a trailing separator, read when needed.
std::string programFolder();

// The folder where the program keeps files for the user running it, with a trailing separator:
// on Windows the roaming application-data folder's "Quarnel" (%APPDATA%\Quarnel\); elsewhere
// dataFolderFor($XDG_DATA_HOME, $HOME), the home folder coming from the user database when HOME
// is not set. Empty when the system names no such folder. It need not exist yet.
std::string userDataFolder();

// The rule for systems that follow the XDG base directories: `xdgDataHome` + "/quarnel/" when it
// is an absolute path; otherwise `home` + "/.local/share/quarnel/" when `home` is absolute
// (an empty, unset or relative XDG_DATA_HOME is ignored, as the XDG rule says); otherwise empty.
std::string dataFolderFor(const std::string& xdgDataHome, const std::string& home);

} // namespace platform
