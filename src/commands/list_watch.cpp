#include "commands/list_watch.h"

#include "commands/list_commands.h"

ListWatch::ListWatch(Ui &ui, const WindowTask &task) : ui_(ui), task_(task) {
    item_list_observe(this);
}

ListWatch::~ListWatch() {
    item_list_unobserve(this);
}

void ListWatch::added(const ItemRow &, const std::vector<ItemRow> &) {
    rowsChanged_ = true;
}

void ListWatch::deleted(const std::vector<ItemId> &, const std::vector<ItemRow> &) {
    rowsChanged_ = true;
}

void ListWatch::statuses_set(const std::vector<ItemId> &, int, const std::vector<ItemRow> &) {}

void ListWatch::cleared() {
    rowsChanged_ = true;
}

// Outside the list's lock, on the thread that changed the rows (the window's own, as only the window
// adds and deletes); the Ui carries the calls to the window's thread in any case.
void ListWatch::settled() {
    if (rowsChanged_.exchange(false)) list_changed(ui_, task_.state());
}
