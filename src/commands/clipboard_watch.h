// Watching the clipboard: a text copied anywhere while the window runs (复制列表 on the data page,
// say) that holds item image data blocks adds their items to the list as a paste into the add dialog
// would, without the dialog and without a message box: what was added and every block refused are
// log lines beginning "剪贴板：". A text that holds no readable block, which is most of what a user
// copies, is passed over: nothing of it is kept or logged. The watch is on unless the user turned it
// off (SETTING_WATCH_CLIPBOARD). The front ends see the clipboard change and hand the text here; they
// leave alone a copy made inside the program and one made while its add dialog or a message is open
// (the user is about to paste it there).
#pragma once

#include "commands/add_by_data.h"

#include <functional>
#include <string>
#include <vector>

class Ui;

inline constexpr const char *CLIPBOARD_WATCH_CAPTION = "监视剪贴板";

// What one copied text did.
struct ClipboardTake {
    std::vector<ItemId> added;
    // The log lines (GBK, without the time): the count added, then one line a refused block; or,
    // while a task runs, one line saying nothing was added. None when the text held no block.
    std::vector<std::string> lines;
};

// Takes a copied text (GBK) with the add dialog's splitter and checks, the description-count check
// as given. The blocks are added through append only while taskState is TASK_IDLE, as 添加宝贝 is
// available only then; during a task nothing is added and one line says so.
ClipboardTake clipboard_take_text(std::string text, int taskState, bool checkDescImages,
                                  const std::function<ItemId(ItemRecord)> &append);

// The stored choice: true when missing.
bool clipboard_watch_is_on();
void clipboard_watch_store(bool on);

// The window's side of a clipboard change: when the watch is on, the text goes to
// clipboard_take_text with the add dialog's stored check box, into the window's list (rows,
// count and controls follow), and its lines go to the log. Returns the number of items added.
int clipboard_text_copied(Ui &ui, int taskState, std::string text);
