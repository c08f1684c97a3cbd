#include "cli/terminal_session.h"

#include "app/digest.h"
#include "cli/terminal_ui.h"
#include "items/item_list.h"
#include "text/charset.h"
#include "ui/control_ids.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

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
        snprintf(line, sizeof line, "%3d. %s  [主图 %d, 颜色分类图 %d, 宝贝描述图 %d] %s\n", row + 1, record->title,
                 record->mainImages ? record->mainImages->count : 0,
                 record->colourImages ? record->colourImages->count : 0,
                 record->descImages ? record->descImages->count : 0, item_status_text(record->status));
        say(line);
    }
}

} // namespace

int terminal_session_run(TerminalUi &ui) {
    compute_executable_digest();
    for (;;) {
        if (ui.exit_code_requested() != -2) return ui.exit_code_requested();
        say("\n1 列出宝贝   2 导出宝贝地址   3 清空宝贝   q 退出\n> ");
        std::string choice;
        if (!std::getline(std::cin, choice) || choice == "q") return 0;
        if (choice == "1") {
            show_list(ui);
        } else if (choice == "2") {
            item_list_export_addresses(ui, STATUS_ANY);
        } else if (choice == "3") {
            item_list_delete_by_status(ui, STATUS_ANY);
        }
    }
}
