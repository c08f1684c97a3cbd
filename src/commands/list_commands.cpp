/*
 * Carries out the list commands by combining the view's selection with the item list's data.
 * Deletions and status resets go to the item list, while selection changes go to the view. The
 * export writes its file directly and reports through message boxes or the log. The small update
 * functions recompute their texts from the current list, so they can be called repeatedly and in
 * whatever order.
 */
#include "commands/list_commands.h"

#include "commands/control_states.h"
#include "platform/fs.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/ui.h"

#include <cstdio>
#include <string>

int list_first_selected(Ui &ui) {
    std::vector<int> rows = ui.list_selected_rows();
    return rows.empty() ? -1 : rows.front();
}

int list_selected_count(Ui &ui) {
    return ui.list_selected_count();
}

void list_clear_after_asking(Ui &ui) {
    int count = item_list_count();
    if (count == 0) return;
    // A kept list of hundreds of items has no undo: one click must not throw it away.
    std::string question = "确认要清空所有 " + std::to_string(count) + " 个宝贝吗？";
    // Anything but a yes, such as closing the question, leaves the list alone.
    if (ui.message_box(UI_MAIN_WINDOW, question.c_str(), "提示", UI_ICON_QUESTION, UI_BUTTONS_YES_NO) !=
        UI_ANSWER_YES)
        return;
    item_list_delete_by_status(STATUS_ANY);
}

void list_delete_selected(Ui &ui) {
    int count = item_list_count();
    // The count must be above 0, since an empty list with no selection would otherwise pass as
    // fully selected.
    if (count > 0 && ui.list_selected_count() == count) {
        item_list_delete_by_status(STATUS_ANY);
        return;
    }
    item_list_delete_rows(ui.list_selected_rows());
}

void list_select_all(Ui &ui) {
    int count = ui.list_count();
    for (int row = 0; row < count; row++)
        ui.list_selected_set(row, true);
}

void list_invert_selection(Ui &ui) {
    int count = ui.list_count();
    // A row's new state depends on its own old state alone, so flipping them one by one in place
    // is correct.
    for (int row = 0; row < count; row++)
        ui.list_selected_set(row, !ui.list_selected(row));
}

void list_reset_status(Ui &ui) {
    item_list_reset_status();
    // One status throughout now: the clean-up button must not promise a menu its press no longer opens.
    list_update_cleanup_caption(ui);
}

void list_export_addresses(Ui &ui, int status) {
    // An empty file saved with a word of success would pass for a list.
    if (item_list_count_status(status) == 0) {
        ui.message_box(UI_MAIN_WINDOW, "没有可导出的宝贝地址：列表中没有这种状态的宝贝，未保存文件。", "提示",
                       UI_ICON_INFORMATION, UI_BUTTONS_OK);
        return;
    }
    std::string path;
    if (!ui.save_file_dialog("宝贝地址保存到...", UiFileFilter{"文本文件 (*.txt)", "*.txt"}, "txt", path))
        return;
    // Binary mode keeps the CR LF written below as it is; text mode on Windows would turn its LF
    // into another CR LF.
    FILE *file = platform_fopen(path.c_str(), "wb");
    if (file == nullptr) {
        ui.message_box(UI_MAIN_WINDOW, "fopen() error!", "错误", UI_ICON_ERROR, UI_BUTTONS_OK);
        return;
    }
    bool first = true;
    bool writeFailed = false;
    for (const ItemRow &row : item_list_rows()) {
        if (status != STATUS_ANY && row.status != status) continue;
        // The break goes before each row except the first one written, so addresses A, B and C
        // give A, CR LF, B, CR LF, C. A row with an empty address still gets its break and leaves
        // an empty line.
        if (!first && fwrite("\r\n", 1, 2, file) != 2) writeFailed = true;
        const std::string &address = row.record->pageAddress;
        if (!address.empty() && fwrite(address.data(), 1, address.size(), file) != address.size())
            writeFailed = true;
        first = false;
    }
    // fclose writes out what is still buffered, so a full disk may show up only here. It is called
    // after a failed write too, which releases the file.
    if (fclose(file) != 0) writeFailed = true;
    if (writeFailed) {
        // A full disk must not pass for a saved list.
        ui.message_box(UI_MAIN_WINDOW, "宝贝地址保存失败：无法写入文件，请检查磁盘空间后重试。", "错误",
                       UI_ICON_ERROR, UI_BUTTONS_OK);
        return;
    }
    char line[512];
    // A path too long for the buffer is cut in the log line; the saved file is not affected.
    snprintf(line, sizeof line, "宝贝地址已保存到 %s", path.c_str());
    log_append(ui, line);
}

void list_update_count(Ui &ui) {
    char text[64];
    snprintf(text, sizeof text, "%d 个宝贝", item_list_count());
    ui.status_text_set(0, text);
}

void list_update_cleanup_caption(Ui &ui) {
    ui.text_set(ID_CLEANUP, item_list_statuses_differ() ? CLEANUP_CAPTION_MENU : CLEANUP_CAPTION_CLEAR);
}

void list_changed(Ui &ui, int taskState) {
    // Needs the rows already changed, since the count, controls and caption are all read from the
    // list as it is now.
    list_update_count(ui);
    refresh_controls(ui, taskState);
    list_update_cleanup_caption(ui);
}
