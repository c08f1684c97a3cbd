// A list view's side of the item list (items/item_list.h): an observer that turns each change of the
// list into the row changes a view makes (insert, remove, a status cell, clear) and queues them, under
// the list's lock, with the row numbers they had at that moment. A view takes them on its own thread
// and applies them in order, so it always shows the list as it stood after some change: a status
// reaches the row of its own item, never a neighbour that took its place after a delete.
//
// Threads: changes are queued on whichever thread made them; changes_waiting() follows on that
// thread once the list's lock is released. A view that lives on one thread takes the changes there
// itself when called on it (so its own thread sees its changes at once) and asks its thread to take
// them otherwise, without waiting. take() may be called from any thread.
#pragma once

#include "items/item_list.h"

#include <mutex>
#include <vector>

struct ListViewChange {
    enum Kind { INSERT, REMOVE, STATUS, CLEAR } kind;
    int row;      // INSERT, REMOVE, STATUS: the row, numbered as the view numbers it by then
    ItemRow item; // INSERT, STATUS: the row as the list then held it
};

class ListViewFeed : public ItemListObserver {
  public:
    ListViewFeed() = default;
    ~ListViewFeed() override;
    ListViewFeed(const ListViewFeed &) = delete;
    ListViewFeed &operator=(const ListViewFeed &) = delete;

    // The changes queued so far, oldest first; the queue is empty afterwards.
    std::vector<ListViewChange> take();

    void added(const ItemRow &row, const std::vector<ItemRow> &rows) override;
    void deleted(const std::vector<ItemId> &ids, const std::vector<ItemRow> &rows) override;
    void statuses_set(const std::vector<ItemId> &ids, int status, const std::vector<ItemRow> &rows) override;
    void cleared() override;
    void settled() override;

  protected:
    // Starts observing the list, with an insert queued for every row it already holds; the subclass
    // calls it once it is whole (its constructor's end), and stop_feed first thing in its destructor.
    void start_feed();
    void stop_feed();
    // Changes are queued: the view should take them (see the threads above).
    virtual void changes_waiting() = 0;

  private:
    std::mutex mutex_;
    std::vector<ListViewChange> queue_;
    bool observing_ = false;
};
