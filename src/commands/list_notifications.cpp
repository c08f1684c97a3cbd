/*
 * Turns what the user does in the item list into commands and control updates. The handlers keep
 * nothing between calls: they read the selection and the task state afresh, and deleting is
 * offered or done here only at TASK_IDLE. A chosen menu entry goes on through main_window_command,
 * the same way as a button press.
 */
#include "commands/list_notifications.h"

#include "commands/control_states.h"
#include "commands/list_commands.h"
#include "commands/main_window_commands.h"
#include "ui/control_ids.h"
#include "ui/ui.h"

#include <vector>

void main_window_list_changed(Ui &ui, const WindowTask &task) {
    refresh_controls(ui, task.state());
}

void main_window_list_right_click(Ui &ui, WindowTask &task) {
    bool canDelete = list_selected_count(ui) > 0 && task.state() == TASK_IDLE;
    bool canReset = item_list_count() > 0;
    bool canRetry = item_list_count_failed() > 0 && task.state() == TASK_IDLE;
    std::vector<UiMenuItem> items = {
        {CMD_LIST_DELETE, "删除", canDelete},
        {0, "", true},
        {CMD_LIST_RESET_STATUS, "所有宝贝状态重置为下载准备就绪", canReset},
        {CMD_LIST_RETRY_FAILED, "重新下载失败的宝贝", canRetry},
    };
    int chosen = ui.popup_menu(UI_MENU_LIST_CONTEXT, items);
    // A greyed entry cannot be chosen; a front end that still reports one is not obeyed.
    for (const UiMenuItem &item : items)
        if (item.command != 0 && item.command == chosen && item.enabled)
            main_window_command(ui, task, chosen);
}

void main_window_list_click(Ui &ui) {
    ui.control_focus(ID_ITEM_LIST);
}

bool main_window_list_delete_key(Ui &ui, WindowTask &task) {
    // The selection is tested before the task state, so during a task the key is still consumed
    // although nothing is deleted.
    if (list_selected_count(ui) == 0) return false;
    if (task.state() == TASK_IDLE) list_delete_selected(ui);
    return true;
}

void main_window_list_double_click(Ui &ui) {
    ItemShared record = item_list_record_at(list_first_selected(ui));
    if (record != nullptr) ui.open_address(record->pageAddress.c_str());
}
