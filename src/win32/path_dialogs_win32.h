// The system's folder browser and save dialog, with the program's path rules: every path the
// program forms fits 259 GBK bytes, so a longer choice is refused with a message that says why and
// what to do (ui/path_limits.h). Paths cross as GBK with the program's "/" separators.
#pragma once

#include <string>
#include <windows.h>

// The folder browser: opens at a useful size (the shell's remembered size, enlarged once a process
// when it is smaller than 40% x 55% of the work area) centred on the screen, starts at path, shows
// the selected folder's path in its edit box and refuses a typed folder that does not exist. true
// and path set to the chosen folder; false when cancelled or the folder's path is too long.
bool browse_for_folder_win32(HWND owner, const char *title, std::string &path, bool allowNewFolders);

// The save dialog with one filter (name and pattern; none: every file) and a default extension. true
// and path set to the chosen file; false when cancelled or the path is too long for the program.
bool save_file_dialog_win32(HWND owner, const char *title, const char *filterName, const char *filterPattern,
                            const char *defaultExtension, std::string &path);
