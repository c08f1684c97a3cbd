#include "items/item_list.h"

#include "platform/fs.h"
#include "text/file_name.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

struct TitleEntry {
    int rows;
    ItemShared keeper;
};

// An observer and how many threads are in its settled() now; leaving once item_list_unobserve began.
struct Watcher {
    ItemListObserver *observer;
    int busy;
    bool leaving;
};

using Told = std::vector<ItemListObserver *>;

struct ItemList {
    std::mutex mutex;
    std::condition_variable settledOne; // a Watcher's busy went down
    std::vector<ItemRow> rows;          // ids rise from first to last
    // title -> how many rows hold it. The key views the title inside a record that the entry keeps
    // alive itself, so the title stays put however the rows holding it come and go (a record never
    // changes once made), and no title is stored twice.
    std::unordered_map<std::string_view, TitleEntry> titles;
    // item folder key (item_folder_key) -> how many rows' titles give it
    std::unordered_map<std::string, int> folders;
    int statusCounts[ITEM_STATUS_COUNT] = {};
    ItemId lastId = 0;
    std::vector<Watcher> watchers;
};

// Made once and never destroyed: a worker may still be ending its task while the program exits.
ItemList &list() {
    static ItemList *shared = new ItemList;
    return *shared;
}

bool valid_status(int status) {
    return status >= 0 && status < ITEM_STATUS_COUNT;
}

void count_status(ItemList &l, int status, int change) {
    if (valid_status(status)) l.statusCounts[status] += change;
}

// The row index of the id, or -1. The lock is held.
int find_row(const ItemList &l, ItemId id) {
    return item_rows_place(l.rows, id);
}

// Tells every observer of a change (the lock is held) and returns whom it told, to settle later.
template <class Tell> Told tell(ItemList &l, Tell how) {
    Told told;
    for (Watcher &w : l.watchers) {
        if (w.leaving) continue;
        how(*w.observer);
        told.push_back(w.observer);
    }
    return told;
}

Watcher *watcher_of(ItemList &l, ItemListObserver *observer) {
    for (Watcher &w : l.watchers)
        if (w.observer == observer) return &w;
    return nullptr;
}

bool is_row(const ItemList &l, int row) {
    return row >= 0 && static_cast<size_t>(row) < l.rows.size();
}

std::string folder_key(const std::string &title) {
    return item_folder_key(title.c_str(), PLATFORM_WINDOWS_NAMES);
}

void forget_row(ItemList &l, const ItemRow &row) {
    count_status(l, row.status, -1);
    auto folder = l.folders.find(folder_key(row.record->title));
    if (folder != l.folders.end() && --folder->second == 0) l.folders.erase(folder);
    auto it = l.titles.find(row.record->title);
    if (it != l.titles.end() && --it->second.rows == 0) l.titles.erase(it);
}

// Deletes the rows for which doomed(row index) is true, keeping the order of the others, and tells the
// observers (whom: told). The lock is held. Returns the indexes deleted, highest first.
template <class Doomed> std::vector<int> delete_where(ItemList &l, Doomed doomed, Told &told) {
    std::vector<int> deleted;
    std::vector<ItemId> ids;
    size_t kept = 0;
    for (size_t at = 0; at < l.rows.size(); at++) {
        if (doomed(static_cast<int>(at))) {
            forget_row(l, l.rows[at]);
            deleted.push_back(static_cast<int>(at));
            ids.push_back(l.rows[at].id);
            continue;
        }
        if (kept != at) l.rows[kept] = std::move(l.rows[at]);
        kept++;
    }
    l.rows.resize(kept);
    std::reverse(deleted.begin(), deleted.end());
    if (!ids.empty()) told = tell(l, [&](ItemListObserver &o) { o.deleted(ids, l.rows); });
    return deleted;
}

// Tells the observers that were told of a change that it has settled; the lock is not held. One that
// stopped observing meanwhile is skipped; one that is stopping waits until its call returns.
void settle(const Told &told) {
    ItemList &l = list();
    for (ItemListObserver *observer : told) {
        {
            std::lock_guard lock(l.mutex);
            Watcher *w = watcher_of(l, observer);
            if (w == nullptr || w->leaving) continue;
            w->busy++;
        }
        observer->settled();
        std::lock_guard lock(l.mutex);
        watcher_of(l, observer)->busy--;
        l.settledOne.notify_all();
    }
}

} // namespace

std::vector<ItemRow> item_list_observe(ItemListObserver *observer) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    if (watcher_of(l, observer) == nullptr) l.watchers.push_back(Watcher{observer, 0, false});
    return l.rows;
}

void item_list_unobserve(ItemListObserver *observer) {
    ItemList &l = list();
    std::unique_lock lock(l.mutex);
    Watcher *w = watcher_of(l, observer);
    if (w == nullptr) return;
    w->leaving = true;
    l.settledOne.wait(lock, [&l, observer] { return watcher_of(l, observer)->busy == 0; });
    l.watchers.erase(std::find_if(l.watchers.begin(), l.watchers.end(),
                                  [observer](const Watcher &x) { return x.observer == observer; }));
}

int item_rows_place(const std::vector<ItemRow> &rows, ItemId id) {
    auto it = std::lower_bound(rows.begin(), rows.end(), id,
                               [](const ItemRow &row, ItemId wanted) { return row.id < wanted; });
    if (it == rows.end() || it->id != id) return -1;
    return static_cast<int>(it - rows.begin());
}

ItemId item_list_append(ItemRecord record, int status, int failedPictures) {
    auto shared = std::make_shared<const ItemRecord>(std::move(record));
    std::string folder = folder_key(shared->title); // outside the lock: it cleans the whole title
    ItemList &l = list();
    Told told;
    ItemId id;
    {
        std::lock_guard lock(l.mutex);
        l.folders[folder]++;
        id = ++l.lastId;
        auto [entry, added] = l.titles.try_emplace(shared->title, TitleEntry{0, shared});
        entry->second.rows++;
        count_status(l, status, 1);
        l.rows.push_back(ItemRow{id, std::move(shared), status,
                                 status == ITEM_DONE && failedPictures > 0 ? failedPictures : 0});
        told = tell(l, [&l](ItemListObserver &o) { o.added(l.rows.back(), l.rows); });
    }
    settle(told);
    return id;
}

int item_list_count() {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return static_cast<int>(l.rows.size());
}

bool item_list_has_title(const std::string &title) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return l.titles.count(title) > 0;
}

bool item_list_has_folder_of(const std::string &title) {
    std::string folder = folder_key(title);
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return l.folders.count(folder) > 0;
}

ItemShared item_list_record_at(int row) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return is_row(l, row) ? l.rows[static_cast<size_t>(row)].record : nullptr;
}

ItemId item_list_id_at(int row) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return is_row(l, row) ? l.rows[static_cast<size_t>(row)].id : 0;
}

int item_list_status_at(int row) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return is_row(l, row) ? l.rows[static_cast<size_t>(row)].status : -1;
}

int item_list_row_of(ItemId id) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return find_row(l, id);
}

int item_list_status(ItemId id) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    int row = find_row(l, id);
    return row < 0 ? -1 : l.rows[static_cast<size_t>(row)].status;
}

namespace {

bool set_status(ItemId id, int status, int failedPictures) {
    ItemList &l = list();
    Told told;
    {
        std::lock_guard lock(l.mutex);
        int row = find_row(l, id);
        if (row < 0) return false;
        ItemRow &r = l.rows[static_cast<size_t>(row)];
        if (r.status == status && r.failedPictures == failedPictures) return true;
        r.failedPictures = failedPictures;
        count_status(l, r.status, -1);
        r.status = status;
        count_status(l, status, 1);
        told = tell(l, [&l, id, status](ItemListObserver &o) { o.statuses_set({id}, status, l.rows); });
    }
    settle(told);
    return true;
}

} // namespace

bool item_list_set_status(ItemId id, int status) {
    return set_status(id, status, 0);
}

bool item_list_set_done(ItemId id, int failedPictures) {
    return set_status(id, ITEM_DONE, failedPictures > 0 ? failedPictures : 0);
}

std::string item_list_status_text_at(int row) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    if (!is_row(l, row)) return std::string();
    const ItemRow &r = l.rows[static_cast<size_t>(row)];
    return item_status_cell_text(r.status, r.failedPictures);
}

int item_list_count_failed() {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return static_cast<int>(std::count_if(l.rows.begin(), l.rows.end(), [](const ItemRow &row) {
        return row.status == ITEM_DONE && row.failedPictures > 0;
    }));
}

int item_list_count_status(int status) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    if (status == STATUS_ANY) return static_cast<int>(l.rows.size());
    return valid_status(status) ? l.statusCounts[status] : 0;
}

bool item_list_statuses_differ() {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    if (l.rows.size() < 2) return false;
    int first = l.rows.front().status;
    // Statuses outside the known ones are not counted: look at the rows themselves then.
    if (valid_status(first) && static_cast<size_t>(l.statusCounts[first]) == l.rows.size()) return false;
    return std::any_of(l.rows.begin(), l.rows.end(),
                       [first](const ItemRow &row) { return row.status != first; });
}

namespace {

// Every row that the filter picks and that is not ready becomes ready; the observers are told. The
// lock is held. Returns whom to settle.
template <class Picked> Told make_ready(ItemList &l, Picked picked) {
    std::vector<ItemId> changed;
    for (ItemRow &row : l.rows) {
        if (row.status == ITEM_READY || !picked(row)) continue;
        count_status(l, row.status, -1);
        row.status = ITEM_READY;
        row.failedPictures = 0;
        count_status(l, ITEM_READY, 1);
        changed.push_back(row.id);
    }
    if (changed.empty()) return Told();
    return tell(l, [&](ItemListObserver &o) { o.statuses_set(changed, ITEM_READY, l.rows); });
}

} // namespace

void item_list_reset_status() {
    ItemList &l = list();
    Told told;
    {
        std::lock_guard lock(l.mutex);
        told = make_ready(l, [](const ItemRow &) { return true; });
    }
    settle(told);
}

int item_list_ready_failed() {
    ItemList &l = list();
    Told told;
    int count = 0;
    {
        std::lock_guard lock(l.mutex);
        told = make_ready(l, [&count](const ItemRow &row) {
            bool failed = row.status == ITEM_DONE && row.failedPictures > 0;
            count += failed ? 1 : 0;
            return failed;
        });
    }
    settle(told);
    return count;
}

std::vector<ItemRow> item_list_begin_task() {
    ItemList &l = list();
    Told told;
    std::vector<ItemRow> rows;
    {
        std::lock_guard lock(l.mutex);
        told = make_ready(l, [](const ItemRow &row) { return row.status != ITEM_DONE; });
        rows = l.rows;
    }
    settle(told);
    return rows;
}

std::vector<ItemRow> item_list_rows() {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    return l.rows;
}

std::vector<int> item_list_delete_rows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    ItemList &l = list();
    std::vector<int> deleted;
    Told told;
    {
        std::lock_guard lock(l.mutex);
        deleted = delete_where(
            l, [&rows](int row) { return std::binary_search(rows.begin(), rows.end(), row); }, told);
    }
    settle(told);
    return deleted;
}

std::vector<int> item_list_delete_by_status(int status) {
    ItemList &l = list();
    std::vector<int> deleted;
    Told told;
    {
        std::lock_guard lock(l.mutex);
        deleted = delete_where(
            l,
            [&l, status](int row) {
                return status == STATUS_ANY || l.rows[static_cast<size_t>(row)].status == status;
            },
            told);
    }
    settle(told);
    return deleted;
}

void item_list_clear() {
    ItemList &l = list();
    Told told;
    {
        std::lock_guard lock(l.mutex);
        l.rows.clear();
        l.titles.clear();
        l.folders.clear();
        std::fill(std::begin(l.statusCounts), std::end(l.statusCounts), 0);
        told = tell(l, [](ItemListObserver &o) { o.cleared(); });
    }
    settle(told);
}
