#include "items/item_list.h"

#include "platform/fs.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"
#include "ui/ui.h"

#include <cstdio>
#include <cstring>
#include <string>

void item_list_append(Ui &ui, ItemRecord *record) {
    int row = ui.list_count();
    ui.list_insert(row, record->title, record);
    ui.list_status_text_set(row, "");
}

int item_list_count(Ui &ui) {
    return ui.list_count();
}

ItemRecord *item_list_record_at(Ui &ui, int row) {
    if (row < 0 || row >= ui.list_count()) return nullptr;
    return ui.list_record(row);
}

int item_list_first_selected(Ui &ui) {
    int count = ui.list_count();
    for (int row = 0; row < count; row++) {
        if (ui.list_selected(row)) return row;
    }
    return -1;
}

int item_list_selected_count(Ui &ui) {
    int selected = 0;
    int count = ui.list_count();
    for (int row = 0; row < count; row++) {
        if (ui.list_selected(row)) selected++;
    }
    return selected;
}

bool item_list_has_title(Ui &ui, const char *title) {
    for (int row = ui.list_count() - 1; row >= 0; row--) {
        ItemRecord *record = ui.list_record(row);
        if (record != nullptr && strcmp(record->title, title) == 0) return true;
    }
    return false;
}

void item_list_set_status_text(Ui &ui, int row, const char *text) {
    ui.list_status_text_set(row, text);
}

bool item_list_statuses_differ(Ui &ui) {
    int count = ui.list_count();
    if (count < 2) return false;
    int first = ui.list_record(0)->status;
    for (int row = 1; row < count; row++) {
        if (ui.list_record(row)->status != first) return true;
    }
    return false;
}

namespace {

void delete_row(Ui &ui, int row) {
    ItemRecord *record = ui.list_record(row);
    ui.list_delete(row);
    item_record_free(record);
}

} // namespace

void item_list_delete_by_status(Ui &ui, int status) {
    for (int row = ui.list_count() - 1; row >= 0; row--) {
        if (status == STATUS_ANY || ui.list_record(row)->status == status) delete_row(ui, row);
    }
    item_list_changed(ui);
}

void item_list_delete_selected(Ui &ui) {
    int count = ui.list_count();
    if (count > 0 && item_list_selected_count(ui) == count) {
        item_list_delete_by_status(ui, STATUS_ANY);
        return;
    }
    for (int row = count - 1; row >= 0; row--) {
        if (ui.list_selected(row)) delete_row(ui, row);
    }
    item_list_update_count(ui);
    item_list_update_cleanup_caption(ui);
}

void item_list_select_all(Ui &ui) {
    int count = ui.list_count();
    for (int row = 0; row < count; row++)
        ui.list_selected_set(row, true);
}

void item_list_invert_selection(Ui &ui) {
    int count = ui.list_count();
    for (int row = 0; row < count; row++)
        ui.list_selected_set(row, !ui.list_selected(row));
}

void item_list_reset_status(Ui &ui) {
    int count = ui.list_count();
    for (int row = 0; row < count; row++) {
        ui.list_record(row)->status = ITEM_READY;
        ui.list_status_text_set(row, "");
    }
    // One status throughout now: the clean-up button must not promise a menu its press no longer opens.
    item_list_update_cleanup_caption(ui);
}

void item_list_export_addresses(Ui &ui, int status) {
    std::string path;
    if (!ui.save_file_dialog("宝贝地址保存到...", UiFileFilter{"文本文件 (*.txt)", "*.txt"}, "txt", path))
        return;
    FILE *file = platform_fopen(path.c_str(), "wb");
    if (file == nullptr) {
        ui.message_box(UI_MAIN_WINDOW, "fopen() error!", "错误", UI_ICON_ERROR, UI_BUTTONS_OK);
        return;
    }
    bool first = true;
    bool writeFailed = false;
    int count = ui.list_count();
    for (int row = 0; row < count; row++) {
        const ItemRecord *record = ui.list_record(row);
        if (status != STATUS_ANY && record->status != status) continue;
        if (!first && fwrite("\r\n", 1, 2, file) != 2) writeFailed = true;
        size_t length = strlen(record->pageAddress);
        if (length > 0 && fwrite(record->pageAddress, 1, length, file) != length) writeFailed = true;
        first = false;
    }
    if (fclose(file) != 0) writeFailed = true;
    if (writeFailed) {
        // A full disk must not pass for a saved list.
        ui.message_box(UI_MAIN_WINDOW, "宝贝地址保存失败：无法写入文件，请检查磁盘空间后重试。", "错误",
                       UI_ICON_ERROR, UI_BUTTONS_OK);
        return;
    }
    char line[512];
    snprintf(line, sizeof line, "宝贝地址已保存到 %s", path.c_str());
    log_append(ui, line);
}

void item_list_update_count(Ui &ui) {
    char text[64];
    snprintf(text, sizeof text, "%d 个宝贝", ui.list_count());
    ui.status_text_set(0, text);
}

void item_list_update_cleanup_caption(Ui &ui) {
    ui.text_set(ID_CLEANUP, item_list_statuses_differ(ui) ? CLEANUP_CAPTION_MENU : CLEANUP_CAPTION_CLEAR);
}

void item_list_changed(Ui &ui) {
    item_list_update_count(ui);
    refresh_controls(ui);
    item_list_update_cleanup_caption(ui);
}
