/*
 * Works out the paths around a desktop shortcut and creates it. shortcut_places_find fills a
 * ShortcutPlaces, which shortcut_create later takes to make the folder, write the file and report
 * the outcome. Both go through the shared shortcutKind pointer, so a front end has to choose its
 * kind before the first of them and keep it for the second: the path holds one kind's file name
 * and the writer must match it.
 */
#include "commands/desktop_shortcut.h"

#include "app/desktop_launcher.h"
#include "app/program_folder.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "text/charset.h"
#include "ui/ui.h"

namespace {

const ShortcutKind DESKTOP_LAUNCHER = {DESKTOP_LAUNCHER_NAME, desktop_folder, desktop_launcher_write};
const ShortcutKind *shortcutKind = &DESKTOP_LAUNCHER;

// The folder the program's own settings live in, for this user (GBK); "" when none is named.
std::string user_settings_folder() {
    // A variable that is set but empty counts as missing, and the next one is tried. With HOME as
    // /home/u and the other two missing, the result is /home/u/.config/TamberlowPics.
    std::string base;
    std::string tail = PATH_SEPARATOR_TEXT + std::string("TamberlowPics");
    for (const char *name : {"XDG_CONFIG_HOME", "APPDATA"})
        if (platform_getenv(name, base) && !base.empty()) return utf8_to_gbk_or_same(base) + tail;
    if (platform_getenv("HOME", base) && !base.empty())
        return utf8_to_gbk_or_same(base) + PATH_SEPARATOR_TEXT + ".config" + tail;
    return std::string();
}

} // namespace

void shortcut_use_kind(const ShortcutKind *kind) {
    // Null brings back the default launcher. The pointer itself is stored, with no copy of the
    // kind.
    shortcutKind = kind != nullptr ? kind : &DESKTOP_LAUNCHER;
}

bool shortcut_places_find(ShortcutPlaces *places) {
    char executable[PATH_MAX_GBK + 1];
    // Both ways to fail come before the first write to places, so the caller's struct is unchanged
    // when false is returned.
    if (!platform_executable_path(executable, sizeof executable)) return false;
    std::string desktop = shortcutKind->desktopFolder();
    if (desktop.empty()) return false;
    std::string programFolder = program_folder_of(executable);
    places->launcherPath = desktop + PATH_SEPARATOR_TEXT + shortcutKind->fileName;
    // A root folder may already end in a separator, and a second one is then not added.
    places->declinedPath = programFolder +
                           (programFolder.back() == PATH_SEPARATOR ? "" : PATH_SEPARATOR_TEXT) +
                           "no_shortcut.txt";
    std::string userFolder = user_settings_folder();
    places->userDeclinedPath = userFolder.empty() ? "" : userFolder + PATH_SEPARATOR_TEXT + "no_shortcut.txt";
    places->executablePath = executable;
    return true;
}

std::string shortcut_failure_message(const char *reason, const std::string &path) {
    std::string text = std::string("在桌面上创建快捷方式失败\n\n") + reason;
    if (!path.empty()) text += "\n" + path;
    return text + "\n\n请检查这个文件夹是否存在并可以写入，或者磁盘是否已满。";
}

bool shortcut_create(Ui &ui, const ShortcutPlaces &places) {
    // A fresh account has no desktop folder until the desktop first starts: it is made here.
    std::string folder = places.launcherPath.substr(0, places.launcherPath.rfind(PATH_SEPARATOR));
    // Empty means success so far. The file is written only if the folder step did not fail, so the
    // message names the first step that went wrong.
    std::string failure;
    if (!folder.empty() && platform_make_folders(folder.c_str()) != 1)
        failure = shortcut_failure_message("无法创建桌面文件夹：", folder);
    else if (shortcutKind->write(places.launcherPath.c_str(), places.executablePath.c_str()) != 1)
        failure = shortcut_failure_message("无法写入快捷方式文件：", places.launcherPath);
    if (!failure.empty()) {
        ui.message_box(UI_MAIN_WINDOW, failure.c_str(), "提示", UI_ICON_ERROR, UI_BUTTONS_OK);
        return false;
    }
    ui.message_box(UI_MAIN_WINDOW, "在桌面上成功创建了一个快捷方式", "提示", UI_ICON_INFORMATION,
                   UI_BUTTONS_OK);
    return true;
}
