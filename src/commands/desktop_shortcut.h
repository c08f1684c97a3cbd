// The desktop shortcut: the menu command 快捷方式 and the places the start-up's offer looks at.
#pragma once

#include <string>

class Ui;

// Where the shortcut goes and what marks it as declined (GBK paths).
struct ShortcutPlaces {
    std::string launcherPath;   // <desktop folder>/zodirore.desktop
    std::string declinedPath;   // no_shortcut.txt beside the executable: "不用再提示" was answered
    std::string executablePath; // what the launcher starts
};

// The places of this program: the desktop folder of desktop_folder() and the running executable.
// false when the executable's path is unknown or there is no desktop folder.
bool shortcut_places_find(ShortcutPlaces *places);

// Writes the launcher and tells the user: "在桌面上成功创建了一个快捷方式" (information) or
// "在桌面上创建快捷方式失败" (error), both captioned "提示". Returns whether it was written.
bool shortcut_create(Ui &ui, const ShortcutPlaces &places);
