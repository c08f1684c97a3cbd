// The main window's list commands: they change the item list (items/item_list.h) and keep the
// window's list view in step with it, row for row: status cells, selection commands, deletion, status
// reset, the clean-up caption, the item count and the export of page addresses. Selection is the
// view's; the rows' data is the item list's. Run on the user-interface thread.
#pragma once

#include "items/item_list.h"

class Ui;

// Caption of the clean-up button.
inline constexpr const char *CLEANUP_CAPTION_CLEAR = "清空宝贝";
inline constexpr const char *CLEANUP_CAPTION_MENU = "清理宝贝 ▼";

// The commands that add or delete rows end with list_changed, which sets the controls for taskState,
// the window's task state (TaskState of download/download_task.h).

// Appends the item to the list and a row with its title and an empty status cell to the view, then
// list_changed. Returns the item's id.
ItemId list_add_item(Ui &ui, int taskState, ItemRecord record);
// Lowest selected row, or -1.
int list_first_selected(Ui &ui);
int list_selected_count(Ui &ui);
// Deletes every row whose status equals the value (every row for STATUS_ANY); then list_changed.
void list_delete_by_status(Ui &ui, int taskState, int status);
// All rows selected: as list_delete_by_status(STATUS_ANY). Otherwise deletes the selected rows, then
// refreshes the count and the clean-up caption.
void list_delete_selected(Ui &ui, int taskState);
void list_select_all(Ui &ui);
void list_invert_selection(Ui &ui);
// Every row back to ITEM_READY with an empty status cell; the clean-up caption follows. Safe while a
// task runs: the worker changes statuses through the same list.
void list_reset_status(Ui &ui);
// 清空所有宝贝: asks "确认要清空所有 N 个宝贝吗？" and empties the list when the answer is yes.
void list_clear_after_asking(Ui &ui, int taskState);
// Every row's status cell shown again from the list; the clean-up caption follows.
void list_show_statuses(Ui &ui);
// Asks for a file and writes the page addresses of the rows whose status passes the filter,
// separated by CR LF, with no trailing line break; logs where they went.
void list_export_addresses(Ui &ui, int status);
// Status bar part 0: "%d 个宝贝".
void list_update_count(Ui &ui);
// The clean-up button reads "清理宝贝 ▼" when some row's status differs from row 0's, else "清空宝贝".
void list_update_cleanup_caption(Ui &ui);
// After rows were added or deleted: the count, the controls and the clean-up caption.
void list_changed(Ui &ui, int taskState);
