/*
 * Finds the folder of the kept list, makes sure one program instance uses it, and restores the
 * list from it. The caller gets the path from list_keeping_folder and passes the same one to
 * list_keeping_claim and then list_keeping_open, so the lock and the list file lie side by side.
 * Trouble with the folder does not stop the program: it goes on with a list held in memory.
 */
#include "commands/list_keeping.h"

#include "commands/list_commands.h"
#include "download/download_task.h"
#include "items/item_list.h"
#include "items/list_store.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/instance_lock.h"
#include "text/charset.h"
#include "ui/ui.h"

namespace {

std::string from_environment(const char *name) {
    std::string value;
    // An empty value counts as unset, so no path is built from the root by mistake.
    if (!platform_getenv(name, value) || value.empty()) return std::string();
    return utf8_to_gbk_or_same(value);
}

std::string in_folder(const std::string &folder, const char *name) {
    return folder + PATH_SEPARATOR_TEXT + name;
}

} // namespace

std::string list_keeping_folder() {
    std::string tail = PATH_SEPARATOR_TEXT + std::string("TamberlowPics");
    if constexpr (PLATFORM_WINDOWS_NAMES) {
        std::string appData = from_environment("APPDATA");
        return appData.empty() ? std::string() : appData + tail;
    }
    // With HOME as /home/u and no XDG_DATA_HOME the result is /home/u/.local/share/TamberlowPics.
    std::string data = from_environment("XDG_DATA_HOME");
    if (!data.empty()) return data + tail;
    std::string home = from_environment("HOME");
    if (home.empty()) return std::string();
    return home + PATH_SEPARATOR_TEXT + ".local" + PATH_SEPARATOR_TEXT + "share" + tail;
}

bool list_keeping_claim(Ui &ui, const std::string &folder) {
    // True here lets the program start without a lock; list_keeping_open meets the same folder
    // problem and tells the user.
    if (!platform_make_folders(folder.c_str())) return true;
    // Held until the process ends, however it ends.
    static InstanceLock lock;
    // Only a lock held elsewhere refuses the start; a lock that cannot be made for another reason
    // does not.
    if (lock.acquire(in_folder(folder, LIST_LOCK_NAME).c_str()) != INSTANCE_LOCK_TAKEN) return true;
    ui.message_box(UI_MAIN_WINDOW, ALREADY_RUNNING_TEXT, "提示", UI_ICON_INFORMATION, UI_BUTTONS_OK);
    return false;
}

void list_keeping_open(Ui &ui, const std::string &folder) {
    ListStoreOpened opened;
    if (folder.empty() || !platform_make_folders(folder.c_str())) {
        opened.message = "找不到保存宝贝列表的文件夹（" +
                         (folder.empty() ? std::string("未设置 HOME") : folder) +
                         "）。\n本次的宝贝列表只保留在内存中，关闭程序后不会保留。";
    } else {
        opened = list_store_open(in_folder(folder, LIST_FILE_NAME).c_str());
    }
    // The list view follows the restored rows by itself; the window's figures are made once for all.
    list_changed(ui, TASK_IDLE); // the list is kept before any task starts
    // Shown after the figures are updated, so the window behind the message already has the right
    // count.
    if (!opened.message.empty())
        ui.message_box(UI_MAIN_WINDOW, opened.message.c_str(), "提示", UI_ICON_WARNING, UI_BUTTONS_OK);
    // The handler keeps a reference to ui, which must live as long as the store can give notices.
    list_store_on_notice([&ui](const std::string &text) {
        ui.message_box(UI_MAIN_WINDOW, text.c_str(), "提示", UI_ICON_WARNING, UI_BUTTONS_OK);
    });
}
