/*
 * Carries out the main window's commands, whichever menu, button or popup they come from. A
 * control's report enters through main_window_control_used, which picks out the add button and the
 * folder box and hands the rest to the switch in main_window_command. The two list buttons may
 * open a popup first, whose chosen entry comes back into the same switch under its own id. Nothing
 * is stored here: the state lives in the Ui, the WindowTask and the item list.
 */
#include "commands/main_window_commands.h"

#include "app/site.h"
#include "app/version.h"
#include "commands/desktop_shortcut.h"
#include "commands/list_commands.h"
#include "commands/task_commands.h"
#include "platform/fs.h"
#include "ui/control_ids.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both list buttons offer a menu when the rows' statuses differ; with one status throughout they act
// on every row at once (the clean-up then clears the list once the user confirmed).
void menu_or_all(Ui &ui, WindowTask &task, UiMenu menu, const std::vector<UiMenuItem> &items,
                 const std::function<void(int)> &all) {
    if (!item_list_statuses_differ()) {
        all(STATUS_ANY);
        return;
    }
    int chosen = ui.popup_menu(menu, items);
    // Command 0 is the separator, and an answer that matches no entry does nothing. A match runs
    // as a command of its own: CMD_EXPORT_DONE picked here ends in list_export_addresses with
    // ITEM_DONE.
    for (const UiMenuItem &item : items)
        if (item.command != 0 && item.command == chosen) main_window_command(ui, task, chosen);
}

void create_shortcut(Ui &ui) {
    ShortcutPlaces places;
    if (!shortcut_places_find(&places)) {
        std::string failure = shortcut_failure_message(
            "找不到桌面文件夹（Linux 上没有设置 HOME 环境变量）或本程序所在的位置。", "");
        ui.message_box(UI_MAIN_WINDOW, failure.c_str(), "提示", UI_ICON_ERROR, UI_BUTTONS_OK);
        return;
    }
    shortcut_create(ui, places);
}

void choose_folder(Ui &ui) {
    std::string folder = ui.text_get(ID_DOWNLOAD_FOLDER);
    // Only the dialog's starting folder is cut to PATH_MAX_GBK bytes. The box keeps its longer
    // text unless a folder is chosen, since folder carries the choice back and is written only
    // then.
    if (folder.size() > PATH_MAX_GBK) folder.resize(PATH_MAX_GBK);
    if (ui.browse_for_folder("图片下载到：", folder, true)) ui.text_set(ID_DOWNLOAD_FOLDER, folder.c_str());
}

// A path as the system shows it: on Windows with backslashes ('/' is never part of a GBK or GB18030
// character, so no character is touched).
std::string shown_path(std::string path) {
    if (PLATFORM_WINDOWS_NAMES) std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

} // namespace

std::string main_window_about_text() {
    char head[64];
    // One decimal is printed even for a whole number, so 8 reads "V8.0". snprintf stops at 63
    // characters plus the ending zero.
    snprintf(head, sizeof head, "%s V%0.1f", PRODUCT_TITLE, PROGRAM_VERSION);
    // A site kept as a folder on this computer is named as the folder it is, not as a file: address.
    std::string folder;
    // The condition runs before either branch, so folder is already filled when shown_path takes
    // it.
    std::string site =
        site_local_folder(folder) ? "网站文件夹：" + shown_path(folder) : "官网：" + site_base_address();
    return std::string(head) + "\n\n下载淘宝、天猫宝贝的主图, 颜色分类图, 宝贝描述图。\n\n" + site;
}

void main_window_folder_text_changed(Ui &ui) {
    ui.control_enable(ID_OPEN_FOLDER, true);
}

// The add button has to be caught before main_window_command, which answers false for it. That
// answer is dropped here, so an id that names no command passes without effect.
void main_window_control_used(Ui &ui, WindowTask &task, int id, const std::function<void()> &openAddDialog) {
    if (id == ID_ADD_ITEM)
        openAddDialog();
    else if (id == ID_DOWNLOAD_FOLDER)
        main_window_folder_text_changed(ui);
    else
        main_window_command(ui, task, id);
}

// true means that the id was recognised, not that something was done: a retry while a task exists
// also gives true. false leaves the id to the caller.
bool main_window_command(Ui &ui, WindowTask &task, int id) {
    switch (id) {
    case CMD_SHORTCUT:
        create_shortcut(ui);
        return true;
    case CMD_ABOUT:
        ui.message_box(UI_MAIN_WINDOW, main_window_about_text().c_str(), "关于", UI_ICON_INFORMATION,
                       UI_BUTTONS_OK);
        return true;
    case CMD_HOME_PAGE:
        ui.open_program_page(site_address("/index.html").c_str());
        return true;
    case CMD_HELP_PAGE:
        ui.open_program_page(site_address("/help.html").c_str());
        return true;
    case CMD_LIST_DELETE:
    case ID_DELETE_SELECTED:
        list_delete_selected(ui);
        return true;
    case CMD_LIST_RESET_STATUS:
        list_reset_status(ui);
        return true;
    case CMD_LIST_RETRY_FAILED:
        // The items with failed pictures are ready again and a task fetches them as 开始下载 does.
        if (task.state() != TASK_IDLE || item_list_ready_failed() == 0) return true;
        // A status change does not make ListWatch renew the caption, so it is done here, after the
        // rows were made ready. task_start may still refuse, over a missing folder for instance;
        // the rows then stay ready for a later start.
        list_update_cleanup_caption(ui);
        task_start(ui, task);
        return true;
    case CMD_EXPORT_DONE:
        list_export_addresses(ui, ITEM_DONE);
        return true;
    case CMD_EXPORT_SKIPPED:
        list_export_addresses(ui, ITEM_SKIPPED);
        return true;
    case CMD_EXPORT_ALL:
        list_export_addresses(ui, STATUS_ANY);
        return true;
    // No refresh follows the deletions by status: ListWatch hears of the deleted rows and makes
    // the count, the controls and the caption again.
    case CMD_DELETE_DONE:
        item_list_delete_by_status(ITEM_DONE);
        return true;
    case CMD_DELETE_SKIPPED:
        item_list_delete_by_status(ITEM_SKIPPED);
        return true;
    case CMD_DELETE_ALL:
        list_clear_after_asking(ui);
        return true;
    case ID_SELECT_ALL:
        list_select_all(ui);
        return true;
    case ID_INVERT_SELECTION:
        list_invert_selection(ui);
        return true;
    case ID_EXPORT_ADDRESSES:
        menu_or_all(ui, task, UI_MENU_EXPORT,
                    {{CMD_EXPORT_DONE, "导出【完成】的宝贝地址", true},
                     {CMD_EXPORT_SKIPPED, "导出【跳过】的宝贝地址", true},
                     {0, "", true},
                     {CMD_EXPORT_ALL, "导出所有宝贝地址", true}},
                    [&ui](int status) { list_export_addresses(ui, status); });
        return true;
    // The status handed to the function is ignored, because with one status throughout, clearing
    // the list removes the same rows as deleting by that status.
    case ID_CLEANUP:
        menu_or_all(ui, task, UI_MENU_CLEANUP,
                    {{CMD_DELETE_DONE, "删除【完成】的宝贝", true},
                     {CMD_DELETE_SKIPPED, "删除【跳过】的宝贝", true},
                     {0, "", true},
                     {CMD_DELETE_ALL, "清空所有宝贝", true}},
                    [&ui](int) { list_clear_after_asking(ui); });
        return true;
    // Just the value 1 counts as ticked. The boxes' texts are left alone, so unticking and ticking
    // again brings back the same numbers.
    case ID_CHECK_FILTER: {
        bool on = ui.check_get(ID_CHECK_FILTER) == 1;
        ui.control_enable(ID_MIN_WIDTH, on);
        ui.control_enable(ID_MIN_HEIGHT, on);
        return true;
    }
    case ID_CHOOSE_FOLDER:
        choose_folder(ui);
        return true;
    case ID_OPEN_FOLDER:
        ui.open_folder(ui.text_get(ID_DOWNLOAD_FOLDER).c_str());
        return true;
    case ID_START:
        task_start(ui, task);
        return true;
    case ID_PAUSE:
        task_pause_resume(ui, task);
        return true;
    case ID_STOP:
        task_stop(ui, task);
        return true;
    default:
        return false;
    }
}
