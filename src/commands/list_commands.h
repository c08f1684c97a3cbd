// The main window's list commands: selection commands, deletion, status reset, the clean-up caption,
// the item count and the export of page addresses. They change the item list (items/item_list.h)
// only; the list view follows the list by itself (ui/list_view_feed.h), and the count, the controls
// and the caption follow added and deleted rows through the window's ListWatch (commands/list_watch.h).
// Selection is the view's; the rows' data is the item list's. Run on the user-interface thread.
#pragma once

#include "items/item_list.h"

class Ui;

// Caption of the clean-up button.
inline constexpr const char *CLEANUP_CAPTION_CLEAR = "清空宝贝";
inline constexpr const char *CLEANUP_CAPTION_MENU = "清理宝贝 ▼";

// Lowest selected row, or -1.
int list_first_selected(Ui &ui);
int list_selected_count(Ui &ui);
// All rows selected: every row goes, as item_list_delete_by_status(STATUS_ANY). Otherwise deletes the
// selected rows.
void list_delete_selected(Ui &ui);
void list_select_all(Ui &ui);
void list_invert_selection(Ui &ui);
// Every row back to ITEM_READY (the status cells empty); the clean-up caption follows. Safe while a
// task runs: the worker changes statuses through the same list.
void list_reset_status(Ui &ui);
// 清空所有宝贝: asks "确认要清空所有 N 个宝贝吗？" and empties the list when the answer is yes.
void list_clear_after_asking(Ui &ui);
// Asks for a file and writes the page addresses of the rows whose status passes the filter,
// separated by CR LF, with no trailing line break; logs where they went.
void list_export_addresses(Ui &ui, int status);
// Status bar part 0: "%d 个宝贝".
void list_update_count(Ui &ui);
// The clean-up button reads "清理宝贝 ▼" when some row's status differs from row 0's, else "清空宝贝".
void list_update_cleanup_caption(Ui &ui);
// After rows were added or deleted: the count, the controls for taskState (the window's TaskState of
// download/download_task.h) and the clean-up caption.
void list_changed(Ui &ui, int taskState);
