/*
 * Runs the program as a menu over standard input, with the list and task functions working on a
 * TerminalUi. Start-up installs the settings store first, then sets up the socket pools and the
 * digest, fetches the remote settings and fills the check boxes before the first choice is read.
 * Commands pass their input through the controls of ui: a pasted block goes into the data field,
 * where add_by_data_add picks it up.
 */
#include "cli/terminal_session.h"

#include "app/digest.h"
#include "app/settings_store.h"
#include "cli/terminal_ui.h"
#include "download/task_control.h"
#include "items/add_by_data.h"
#include "items/item_list.h"
#include "net/connection.h"
#include "remote/remote_settings.h"
#include "text/charset.h"
#include "ui/control_ids.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Text that cannot be converted is written as it is, not dropped. The flush matters for the menu:
// its "> " has no line end and could otherwise stay in the buffer while input is awaited.
void say(const std::string &gbk) {
    std::string utf8;
    if (!gbk_to_utf8_string(gbk.data(), gbk.size(), utf8)) utf8 = gbk;
    fwrite(utf8.data(), 1, utf8.size(), stdout);
    fflush(stdout);
}

void show_list(TerminalUi &ui) {
    int count = item_list_count(ui);
    char line[512];
    snprintf(line, sizeof line, "\n%d 个宝贝\n", count);
    say(line);
    for (int row = 0; row < count; row++) {
        const ItemRecord *record = item_list_record_at(ui, row);
        // A null picture list counts as 0 pictures. Rows count from 0, the numbers shown from 1.
        snprintf(line, sizeof line, "%3d. %s  [主图 %d, 颜色分类图 %d, 宝贝描述图 %d] %s\n", row + 1,
                 record->title, record->mainImages ? record->mainImages->count : 0,
                 record->colourImages ? record->colourImages->count : 0,
                 record->descImages ? record->descImages->count : 0, item_status_text(record->status));
        say(line);
    }
}

// Reads a pasted item image data block: every line up to a line that holds only "." (or the end of
// the input). The terminal speaks UTF-8; the block is converted to GBK as the dialog's field would.
std::string read_block() {
    std::string utf8;
    std::string line;
    while (std::getline(std::cin, line)) {
        // With CR LF line ends the closing line arrives as ".\r" and would not match "." below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == ".") break;
        utf8 += line;
        utf8 += '\n';
    }
    std::string gbk;
    if (!utf8_to_gbk_string(utf8.data(), utf8.size(), gbk)) return utf8;
    return gbk;
}

void add_item(TerminalUi &ui) {
    // Has to come before the field is filled: it empties the field, and it sets the check box that
    // add_by_data_add reads.
    add_by_data_reset(ui);
    say(std::string("\n打开 ") + add_by_data_page_address() +
        " 获取宝贝图片相关数据，粘贴到下面，最后单独一行输入 . 结束：\n");
    ui.text_set(ID_ADD_DATA_FIELD, read_block().c_str());
    if (add_by_data_add(ui)) say("已添加到宝贝列表。\n");
}

// The download choices as the window starts with them: the stored check boxes, size filter off.
void set_up_choices(TerminalUi &ui) {
    const struct {
        int id;
        const char *setting;
        int fallback;
    } boxes[] = {{ID_CHECK_MAIN, SETTING_DOWNLOAD_MAIN, 1},
                 {ID_CHECK_COLOUR, SETTING_DOWNLOAD_COLOUR, 1},
                 {ID_CHECK_DESC, SETTING_DOWNLOAD_DESC, 1},
                 {ID_CHECK_ADDRESS_FILE, SETTING_SAVE_ADDRESS, 0}};
    for (const auto &box : boxes) {
        int value = box.fallback;
        settings_read_dword(box.setting, &value);
        ui.check_set(box.id, value != 0 ? 1 : 0);
    }
    ui.text_set(ID_PAUSE, "暂停");
}

// 开始下载: asks for the download folder, then runs the task to its end.
void download(TerminalUi &ui) {
    std::string folder = ui.text_get(ID_DOWNLOAD_FOLDER);
    if (!ui.browse_for_folder("图片下载到：", folder, true)) return;
    // "/data/pics//" becomes "/data/pics"; the size test keeps the root folder "/" from turning
    // into an empty path.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ui.text_set(ID_DOWNLOAD_FOLDER, folder.c_str());
    task_start(ui);
    task_wait_idle(-1);
}

} // namespace

int terminal_session_run(TerminalUi &ui) {
    // Static, so that the pointer installed on the next line stays valid after this function
    // returns.
    static MemorySettingsStore settings;
    settings_install_store(&settings);
    socket_pool_init();
    ssl_socket_pool_init();
    compute_executable_digest();
    say("Tamberlow(V8.0) 正在读取设置…\n");
    if (!remote_settings_fetch(ui)) return ui.exit_code_requested();
    set_up_choices(ui);
    for (;;) {
        // Tested on each turn, since quit() only stores a code; a command that called it ends the
        // session here, before the menu is printed again.
        if (ui.exit_code_requested() != -2) return ui.exit_code_requested();
        say("\n1 添加宝贝   2 列出宝贝   3 导出宝贝地址   4 清空宝贝   5 开始下载   q 退出\n> ");
        std::string choice;
        // End of input counts as q; without that the loop would print the menu forever.
        if (!std::getline(std::cin, choice) || choice == "q") return 0;
        if (choice == "1") {
            add_item(ui);
        } else if (choice == "2") {
            show_list(ui);
        } else if (choice == "3") {
            item_list_export_addresses(ui, STATUS_ANY);
        } else if (choice == "4") {
            item_list_delete_by_status(ui, STATUS_ANY);
        } else if (choice == "5") {
            download(ui);
        }
    }
}
