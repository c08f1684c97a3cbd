/*
 * Turns data files into list items: block_files_add reads the files one after another, cuts them
 * into blocks and hands the blocks to add_text_to_list, gathering new ids, refusals and unreadable
 * paths in one ImportResult. It touches neither window nor settings, since the caller supplies the
 * append function. block_files_import wraps it for the window: it checks the task state, reads the
 * stored check box, then reports the same result twice, in full to the log and shortened in one
 * message box.
 */
#include "commands/block_file_import.h"

#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "download/download_task.h"
#include "items/block_files.h"
#include "items/item_list.h"
#include "ui/log_pane.h"
#include "ui/ui.h"

namespace {

// The message names this many refused blocks at most; the log has every one.
constexpr size_t MESSAGE_REFUSALS_SHOWN = 30;

// Without a line break find returns npos, and substr then keeps the whole reason.
std::string short_reason(const char *reason) {
    std::string text = reason;
    return text.substr(0, text.find('\n'));
}

// One line a refused block, grouped under its file; then the files that could not be read.
std::string refusal_message(const ImportResult &result) {
    std::string text;
    if (!result.added.empty()) text = "已添加 " + std::to_string(result.added.size()) + " 个宝贝。";
    if (!result.refused.empty()) {
        text += "下面这些宝贝的数据被拒绝：\n";
        // Holds the file of the previous refusal. Refusals arrive in file order, so comparing with
        // the last one is enough to print a heading once for a run of refusals from the same file.
        std::string file;
        size_t shown = 0;
        for (; shown < result.refused.size() && shown < MESSAGE_REFUSALS_SHOWN; shown++) {
            const ImportRefusal &refusal = result.refused[shown];
            if (refusal.file != file) {
                file = refusal.file;
                text += "\n" + file + "：\n";
            }
            text += "  第 " + std::to_string(refusal.line) + " 行：" + short_reason(refusal.reason) + "\n";
        }
        // The loop leaves shown at the number printed: with 35 refusals it stops at 30 and this
        // line speaks of 5 more; with 30 or fewer both numbers are equal and nothing is added.
        if (shown < result.refused.size())
            text += "……还有 " + std::to_string(result.refused.size() - shown) + " 个，见日志。\n";
    }
    if (!result.unreadable.empty()) {
        text += "\n无法读取这些文件，请检查文件是否存在、是否有权限读取：\n";
        for (const std::string &file : result.unreadable)
            text += file + "\n";
    }
    return text;
}

} // namespace

ImportResult block_files_add(const std::vector<std::string> &gbkPaths, bool checkDescImages,
                             const std::function<ItemId(ItemRecord)> &append) {
    ImportResult result;
    for (const std::string &path : gbkPaths) {
        std::string bytes;
        if (!block_file_read_path(path.c_str(), bytes)) {
            // One unreadable file does not stop the import; the files after it are still tried.
            result.unreadable.push_back(path);
            continue;
        }
        block_file_each(path, std::move(bytes), [&](const TextBlock &block) {
            // One block can give several ids or refusals. The refusals take block.line, the
            // block's place in the file, and not the line carried by the AddRefusal.
            AddResult added = add_text_to_list(block.gbk, checkDescImages, append);
            result.added.insert(result.added.end(), added.added.begin(), added.added.end());
            for (const AddRefusal &refusal : added.refused)
                result.refused.push_back(ImportRefusal{path, block.line, refusal.reason});
        });
    }
    return result;
}

int block_files_import(Ui &ui, int taskState, const std::vector<std::string> &gbkPaths) {
    // Tested before the task state, so an empty choice during a task brings up no message.
    if (gbkPaths.empty()) return 0;
    if (taskState != TASK_IDLE) {
        ui.message_box(UI_MAIN_WINDOW, "正在下载，不能导入宝贝数据文件。请在下载结束后再导入。", "提示",
                       UI_ICON_WARNING, UI_BUTTONS_OK);
        return 0;
    }
    // Stays 1 when the setting is missing, so the check is on by default.
    int check = 1;
    settings_read_dword(SETTING_CHECK_DESC_COUNT, &check);
    ImportResult result = block_files_add(
        gbkPaths, check != 0, [](ItemRecord record) { return item_list_append(std::move(record)); });
    std::string line = "已从文件导入 " + std::to_string(result.added.size()) + " 个宝贝";
    log_append(ui, line.c_str());
    for (const ImportRefusal &refusal : result.refused) {
        line = refusal.file + "：第 " + std::to_string(refusal.line) + " 行的数据被拒绝：" +
               short_reason(refusal.reason);
        log_append(ui, line.c_str());
    }
    if (!result.refused.empty() || !result.unreadable.empty())
        ui.message_box(UI_MAIN_WINDOW, refusal_message(result).c_str(), "提示", UI_ICON_WARNING,
                       UI_BUTTONS_OK);
    return static_cast<int>(result.added.size());
}
