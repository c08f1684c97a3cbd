// The desktop shortcut: the menu command 快捷方式 and the places the start-up's offer looks at.
#pragma once

#include <string>

class Ui;

// Where the shortcut goes and what marks it as declined (GBK paths).
struct ShortcutPlaces {
    std::string launcherPath; // <desktop folder>/<the kind's file name>
    std::string declinedPath; // no_shortcut.txt beside the executable: "不用再提示" was answered
    // The same marker in the user's own settings folder, for a program folder the user cannot write
    // (an installed program); "" when the environment names no such folder.
    std::string userDeclinedPath;
    std::string executablePath; // what the shortcut starts
};

// What kind of shortcut the front end makes: its file name in the desktop folder, how that folder is
// found (GBK, "" when there is none) and how the file is written (1 made, 0 not). The default is the
// desktop launcher zodirore.desktop of app/desktop_launcher.h; the Windows window makes zodirore.lnk.
struct ShortcutKind {
    const char *fileName;
    std::string (*desktopFolder)();
    int (*write)(const char *shortcutPath, const char *executablePath);
};

// Makes kind the one shortcut_places_find and shortcut_create use; it must outlive their calls.
void shortcut_use_kind(const ShortcutKind *kind);

// The places of this program: the desktop folder of the shortcut kind and the running executable; the
// user's settings folder is $XDG_CONFIG_HOME, else %APPDATA%, else $HOME/.config, with TamberlowPics.
// false when the executable's path is unknown or there is no desktop folder.
bool shortcut_places_find(ShortcutPlaces *places);

// The message of a shortcut that could not be made: "在桌面上创建快捷方式失败", the reason, the folder or
// file concerned (GBK; left out when empty) and what the user can check.
std::string shortcut_failure_message(const char *reason, const std::string &path);

// Makes the desktop folder when it is missing, writes the shortcut and tells the user:
// "在桌面上成功创建了一个快捷方式" (information) or shortcut_failure_message (error), both captioned
// "提示". Returns whether it was written.
bool shortcut_create(Ui &ui, const ShortcutPlaces &places);
