/*
 * Decides whether a copied text is item data, adds its blocks and words the result as log lines.
 * clipboard_text_copied reads the two settings and passes the text to clipboard_take_text, which
 * works without the window and returns ids and lines; the caller then logs them. When no task runs
 * the blocks go straight through the given append; otherwise a trial run with a dummy append finds
 * out whether there is anything worth telling.
 */
#include "commands/clipboard_watch.h"

#include "app/settings_store.h"
#include "commands/list_commands.h"
#include "download/download_task.h"
#include "items/item_list.h"
#include "items/item_record.h"
#include "ui/log_pane.h"

#include <algorithm>
#include <cstring>

namespace {

const char LINE_HEAD[] = "剪贴板：";
// Enough of a block's first line (its item name) to tell it in the log.
constexpr int NAME_SHOWN_SIZE = 81;

// A readable block is one whose only fault, if any, is not its format: the copied text is item data.
bool holds_a_block(const AddResult &result) {
    // One added block, or one refused for something other than its format, makes the text count as
    // item data. A text whose blocks all fail on format, such as an ordinary sentence, gives false
    // and stays silent.
    return !result.added.empty() ||
           std::any_of(result.refused.begin(), result.refused.end(), [](const AddRefusal &refusal) {
               return std::strcmp(refusal.reason, ADD_REFUSED_FORMAT) != 0;
           });
}

std::string first_line(const std::string &text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// The place and line are given just when the text held several blocks; for a single one they would
// tell the user nothing.
std::string refusal_line(const AddRefusal &refusal, size_t blocks) {
    std::string reason =
        std::strcmp(refusal.reason, ADD_REFUSED_FORMAT) == 0 ? "数据格式有误" : first_line(refusal.reason);
    std::string line = std::string(LINE_HEAD) + "没有添加“" +
                       item_record_cut_text(first_line(refusal.block).c_str(), NAME_SHOWN_SIZE) + "”";
    if (blocks > 1)
        line +=
            "（第 " + std::to_string(refusal.place) + " 个宝贝，第 " + std::to_string(refusal.line) + " 行）";
    return line + "：" + reason;
}

// What a text would add, without adding it: the list is not touched.
AddResult try_text(std::string text, bool checkDescImages) {
    // The dummy append drops the record and answers with a fixed id, so a block that passes the
    // checks still lands in the result's added ids and can be counted.
    return add_text_to_list(std::move(text), checkDescImages, [](const ItemRecord &) { return ItemId{1}; });
}

} // namespace

ClipboardTake clipboard_take_text(std::string text, int taskState, bool checkDescImages,
                                  const std::function<ItemId(ItemRecord)> &append) {
    ClipboardTake take;
    if (taskState != TASK_IDLE) {
        // The trial run keeps ordinary copied text from causing a log line during a task. The
        // number logged counts passing and refused blocks together.
        AddResult would = try_text(std::move(text), checkDescImages);
        if (holds_a_block(would))
            take.lines.push_back(std::string(LINE_HEAD) + "正在下载，复制的 " +
                                 std::to_string(would.added.size() + would.refused.size()) +
                                 " 个宝贝没有添加；下载结束后请再复制一次");
        return take;
    }
    AddResult result = add_text_to_list(std::move(text), checkDescImages, append);
    if (!holds_a_block(result)) return take;
    // Moves the ids out of result, so the counts below must be taken from take.added.
    take.added = std::move(result.added);
    if (!take.added.empty())
        take.lines.push_back(std::string(LINE_HEAD) + "已添加 " + std::to_string(take.added.size()) +
                             " 个宝贝");
    // Two added and one refused make 3 blocks, so the refusal line names its place; one refused
    // alone makes 1 and does not.
    size_t blocks = take.added.size() + result.refused.size();
    for (const AddRefusal &refusal : result.refused)
        take.lines.push_back(refusal_line(refusal, blocks));
    return take;
}

bool clipboard_watch_is_on() {
    int on = 1;
    settings_read_dword(SETTING_WATCH_CLIPBOARD, &on);
    return on != 0;
}

void clipboard_watch_store(bool on) {
    settings_write_dword(SETTING_WATCH_CLIPBOARD, on ? 1 : 0);
}

int clipboard_text_copied(Ui &ui, int taskState, std::string text) {
    // With the watch off the text is dropped before it is examined.
    if (!clipboard_watch_is_on()) return 0;
    int check = 1;
    settings_read_dword(SETTING_CHECK_DESC_COUNT, &check);
    ClipboardTake take = clipboard_take_text(std::move(text), taskState, check != 0, [](ItemRecord record) {
        return item_list_append(std::move(record));
    });
    for (const std::string &line : take.lines)
        log_append(ui, line.c_str());
    return static_cast<int>(take.added.size());
}
