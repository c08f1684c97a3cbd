// The main window's figures that follow the item list's rows: after every row added or deleted (and
// after the list was emptied) the count in status bar part 0, the control states for the window's task
// state and the clean-up caption are made again, whoever changed the list. A status change moves none
// of them: the clean-up caption is recomputed at the end of a task and by the commands that reset.
// The list's views (ui/list_view_feed.h) follow the rows themselves.
#pragma once

#include "commands/window_task.h"
#include "items/item_list.h"

#include <atomic>

class Ui;

class ListWatch final : public ItemListObserver {
  public:
    // Watches from now on until destroyed; ui and task must outlive it.
    ListWatch(Ui &ui, const WindowTask &task);
    ~ListWatch() override;
    ListWatch(const ListWatch &) = delete;
    ListWatch &operator=(const ListWatch &) = delete;

    void added(const ItemRow &row, const std::vector<ItemRow> &rows) override;
    void deleted(const std::vector<ItemId> &ids, const std::vector<ItemRow> &rows) override;
    void statuses_set(const std::vector<ItemId> &ids, int status, const std::vector<ItemRow> &rows) override;
    void cleared() override;
    void settled() override;

  private:
    Ui &ui_;
    const WindowTask &task_;
    std::atomic<bool> rowsChanged_{false};
};
