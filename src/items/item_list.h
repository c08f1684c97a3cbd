// The item list: the items the user added, in the order they were added, each with its status. The
// core owns it; the main window's list view and the terminal program show it, the download worker
// reads it and moves the statuses on. Selection is not here: it belongs to the window that shows it.
//
// Threads: one lock guards the whole list, taken by each function for its own duration only. Nothing
// here calls out while holding it, and nothing hands out a reference into the list: records come out
// as shared, never-changing ItemRecords and rows as copies, so a caller never holds the lock and never
// sees a change half made. Rows are added and deleted by the user-interface thread; statuses change
// from that thread and from the worker alike. An ItemId names one item for good: it is never given to
// another item, and a function asked about a deleted item answers "no such item".
//
// Observers: any number of observers (item_list_observe) are told of every change while the lock is
// held, so each sees the changes in the order they were made; they must not call back into the list
// then. Once the lock is released, the changing function calls each one's settled(), where it may call
// the list, speak to the user or pass the change on to a view on another thread. The list views (the
// windows' and the tests') and the list store are observers: no command keeps a view in step by hand.
//
// Cost: adding, the title and folder tests and the status counts take constant time in the rows; an item is
// found by its id with a binary search (ids rise with the rows); deleting is linear in the rows.
#pragma once

#include "items/item_record.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using ItemId = std::uint64_t; // 0 names no item
using ItemShared = std::shared_ptr<const ItemRecord>;

struct ItemRow {
    ItemId id;
    ItemShared record;
    int status;             // ItemStatus
    int failedPictures = 0; // with ITEM_DONE: the pictures of its last run that failed; else 0
};

// Told of every change of the list, under its lock, in order. rows is the whole list after the
// change (ids rising), for an observer that has to write everything again or find where a row is
// (item_rows_place).
class ItemListObserver {
  public:
    virtual ~ItemListObserver() = default;
    virtual void added(const ItemRow &row, const std::vector<ItemRow> &rows) = 0;
    virtual void deleted(const std::vector<ItemId> &ids, const std::vector<ItemRow> &rows) = 0;
    virtual void statuses_set(const std::vector<ItemId> &ids, int status,
                              const std::vector<ItemRow> &rows) = 0;
    virtual void cleared() = 0;
    // After a change, with the lock released, on the thread that made the change.
    virtual void settled() = 0;
};

// From now on every change is told to the observer too (after those already observing). Returns every
// row as it stood when the observing began.
std::vector<ItemRow> item_list_observe(ItemListObserver *observer);
// No change is told to the observer any more; returns once no call to it is under way on another
// thread, so the observer may go then. Not to be called from the observer's own calls.
void item_list_unobserve(ItemListObserver *observer);

// Where the item with this id stands in rows (whose ids rise), or -1.
int item_rows_place(const std::vector<ItemRow> &rows, ItemId id);

// Puts a new row at the end; returns its id. failedPictures counts only with ITEM_DONE (a restored
// row that finished with failures).
ItemId item_list_append(ItemRecord record, int status = ITEM_READY, int failedPictures = 0);
int item_list_count();
// True when some row's title equals the text exactly.
bool item_list_has_title(const std::string &title);
// True when some row's title would give the same item folder as this title does (the cleaned names
// are equal; on Windows, equal but for case): item_folder_names_clash against every row, in one look.
bool item_list_has_folder_of(const std::string &title);

// The row's record, id or status; null, 0 or -1 when the index is not a row.
ItemShared item_list_record_at(int row);
ItemId item_list_id_at(int row);
int item_list_status_at(int row);
// Where the item is now, or -1 once its row was deleted.
int item_list_row_of(ItemId id);
// The item's status, or -1 once its row was deleted.
int item_list_status(ItemId id);
// Sets the item's status (and forgets its failed pictures); false (nothing changed) once its row was
// deleted.
bool item_list_set_status(ItemId id, int status);
// The item's run ended: ITEM_DONE, with the number of its pictures that failed. false once its row
// was deleted.
bool item_list_set_done(ItemId id, int failedPictures);
// The row's status cell text (item_status_cell_text); "" when the index is not a row.
std::string item_list_status_text_at(int row);
// Rows that are done with failed pictures.
int item_list_count_failed();
// Every row done with failed pictures becomes ready, to be fetched by the next task. Returns how many.
int item_list_ready_failed();

// Rows whose status equals the value (every row for STATUS_ANY).
int item_list_count_status(int status);
// True when some row's status differs from row 0's.
bool item_list_statuses_differ();
// Every row back to ITEM_READY.
void item_list_reset_status();
// A task begins: every row not done is ready again. Returns every row as it then is, in order.
std::vector<ItemRow> item_list_begin_task();
// Every row, in order.
std::vector<ItemRow> item_list_rows();

// Deletes the rows at the given indexes (any order, repeats and non-rows ignored). Returns the rows
// deleted, highest first, as they were numbered before.
std::vector<int> item_list_delete_rows(std::vector<int> rows);
// Deletes every row whose status equals the value (every row for STATUS_ANY); returns the rows
// deleted, highest first, as they were numbered before.
std::vector<int> item_list_delete_by_status(int status);
// Empties the list.
void item_list_clear();
