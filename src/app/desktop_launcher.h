// The program's launcher on the user's desktop: a freedesktop.org entry named zodirore.desktop in the
// desktop folder, which file managers and desktops show as an icon that starts the program.
#pragma once

#include <string>

inline constexpr const char *DESKTOP_LAUNCHER_NAME = "zodirore.desktop";

// The user's desktop folder (GBK), whether it exists or not: $XDG_DESKTOP_DIR when set and not
// empty, else the folder that XDG_DESKTOP_DIR names in user-dirs.dirs of $XDG_CONFIG_HOME (or
// $HOME/.config; app/user_dirs.h), else $HOME/Desktop. Empty when neither variable is set.
std::string desktop_folder();

// The text of a launcher that starts the program at executablePath (GBK); the text is UTF-8, as the
// entry format requires. A path with spaces or characters the Exec line reserves is quoted.
std::string desktop_launcher_text(const char *executablePath);

// Writes that launcher to launcherPath (GBK), replacing any file there, and makes it executable, as
// desktops require before they start it. 1 when the whole file was written and marked, 0 otherwise.
int desktop_launcher_write(const char *launcherPath, const char *executablePath);
