// The item list: the ordered rows of the main window's list view, each holding one ItemRecord, in
// the order the items were added. The rows live in the user interface (Ui's list operations); these
// operations add the program's rules: status cells, selection commands, deletion with release of
// the records, status reset, the clean-up caption and the export of page addresses.
#pragma once

#include "items/item_record.h"

class Ui;

// Caption of the clean-up button.
inline constexpr const char *CLEANUP_CAPTION_CLEAR = "清空宝贝";
inline constexpr const char *CLEANUP_CAPTION_MENU = "清理宝贝 ▼";

// Inserts a row at the end with the record's title and an empty status cell; the row owns the record.
void item_list_append(Ui &ui, ItemRecord *record);
int item_list_count(Ui &ui);
// The record of a row, or null when the index is not a row.
ItemRecord *item_list_record_at(Ui &ui, int row);
// Lowest selected row, or -1.
int item_list_first_selected(Ui &ui);
int item_list_selected_count(Ui &ui);
// True when some row's title equals the text exactly (rows tested from last to first).
bool item_list_has_title(Ui &ui, const char *title);
void item_list_set_status_text(Ui &ui, int row, const char *text);
// True when some row's status differs from row 0's (the test behind both list buttons' menus).
bool item_list_statuses_differ(Ui &ui);
// Deletes every row whose status equals the value (every row for STATUS_ANY), last to first,
// releasing the records; then item_list_changed.
void item_list_delete_by_status(Ui &ui, int status);
// All rows selected: as item_list_delete_by_status(STATUS_ANY). Otherwise deletes the selected rows,
// last to first, then refreshes the count and the clean-up caption.
void item_list_delete_selected(Ui &ui);
void item_list_select_all(Ui &ui);
void item_list_invert_selection(Ui &ui);
// Every row back to ITEM_READY with an empty status cell; the clean-up caption follows.
void item_list_reset_status(Ui &ui);
// Asks for a file and writes the page addresses of the rows whose status passes the filter,
// separated by CR LF, with no trailing line break; logs where they went.
void item_list_export_addresses(Ui &ui, int status);
// Status bar part 0: "%d 个宝贝".
void item_list_update_count(Ui &ui);
// The clean-up button reads "清理宝贝 ▼" when some row's status differs from row 0's, else "清空宝贝".
void item_list_update_cleanup_caption(Ui &ui);
// After rows were added or deleted: the count, the controls and the clean-up caption.
void item_list_changed(Ui &ui);
