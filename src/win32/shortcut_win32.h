// The desktop shortcut on Windows: zodirore.lnk in the user's desktop folder, a shell link that
// starts the program in its own folder with its own icon. shortcut_use_kind(&WINDOWS_SHORTCUT) makes
// the shortcut commands use it.
#pragma once

#include "commands/desktop_shortcut.h"

#include <string>

// The user's desktop folder (GBK), "" when the shell does not know it.
std::string windows_desktop_folder();

// Saves a shell link at shortcutPath (GBK) that starts executablePath (GBK) shown normally, in the
// executable's folder, with the executable's first icon. 1 when it was saved, 0 otherwise. Needs COM
// on the calling thread.
int windows_shortcut_write(const char *shortcutPath, const char *executablePath);

inline constexpr ShortcutKind WINDOWS_SHORTCUT = {"zodirore.lnk", windows_desktop_folder,
                                                  windows_shortcut_write};
