#include "ui/list_view_feed.h"

#include <algorithm>

ListViewFeed::~ListViewFeed() {
    stop_feed();
}

void ListViewFeed::start_feed() {
    if (observing_) return;
    std::vector<ItemRow> rows = item_list_observe(this);
    observing_ = true;
    if (rows.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (size_t row = 0; row < rows.size(); row++)
            queue_.push_back(ListViewChange{ListViewChange::INSERT, static_cast<int>(row), rows[row]});
    }
    changes_waiting();
}

void ListViewFeed::stop_feed() {
    if (!observing_) return;
    item_list_unobserve(this);
    observing_ = false;
}

std::vector<ListViewChange> ListViewFeed::take() {
    std::lock_guard lock(mutex_);
    std::vector<ListViewChange> taken;
    taken.swap(queue_);
    return taken;
}

// A new row is always the list's last.
void ListViewFeed::added(const ItemRow &row, const std::vector<ItemRow> &rows) {
    std::lock_guard lock(mutex_);
    queue_.push_back(ListViewChange{ListViewChange::INSERT, static_cast<int>(rows.size()) - 1, row});
}

// The ids rise with the rows, so the k-th deleted id (lowest first) stood where the rows left after
// it place it, plus the k deleted before it. They are removed highest first, so the lower numbers
// still hold in the view.
void ListViewFeed::deleted(const std::vector<ItemId> &ids, const std::vector<ItemRow> &rows) {
    std::vector<int> places;
    for (size_t k = 0; k < ids.size(); k++) {
        auto after = std::lower_bound(rows.begin(), rows.end(), ids[k],
                                      [](const ItemRow &row, ItemId id) { return row.id < id; });
        places.push_back(static_cast<int>(after - rows.begin()) + static_cast<int>(k));
    }
    std::sort(places.begin(), places.end());
    std::lock_guard lock(mutex_);
    for (auto place = places.rbegin(); place != places.rend(); ++place)
        queue_.push_back(ListViewChange{ListViewChange::REMOVE, *place, ItemRow{}});
}

void ListViewFeed::statuses_set(const std::vector<ItemId> &ids, int, const std::vector<ItemRow> &rows) {
    std::lock_guard lock(mutex_);
    for (ItemId id : ids) {
        int row = item_rows_place(rows, id);
        if (row >= 0)
            queue_.push_back(ListViewChange{ListViewChange::STATUS, row, rows[static_cast<size_t>(row)]});
    }
}

void ListViewFeed::cleared() {
    std::lock_guard lock(mutex_);
    queue_.push_back(ListViewChange{ListViewChange::CLEAR, 0, ItemRow{}});
}

void ListViewFeed::settled() {
    changes_waiting();
}
