#include "items/item_list.h"

#include "platform/fs.h"
#include "text/file_name.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

struct TitleEntry {
    int rows;
    ItemShared keeper;
};

struct ItemList {
    std::mutex mutex;
    std::vector<ItemRow> rows; // ids rise from first to last
    // title -> how many rows hold it. The key views the title inside a record that the entry keeps
    // alive itself, so the title stays put however the rows holding it come and go (a record never
    // changes once made), and no title is stored twice.
    std::unordered_map<std::string_view, TitleEntry> titles;
    // item folder key (item_folder_key) -> how many rows' titles give it
    std::unordered_map<std::string, int> folders;
    int statusCounts[ITEM_STATUS_COUNT] = {};
    ItemId lastId = 0;
    ItemListKeeper *keeper = nullptr;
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
    auto it = std::lower_bound(l.rows.begin(), l.rows.end(), id,
                               [](const ItemRow &row, ItemId wanted) { return row.id < wanted; });
    if (it == l.rows.end() || it->id != id) return -1;
    return static_cast<int>(it - l.rows.begin());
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
// keeper. The lock is held. Returns the indexes deleted, highest first.
template <class Doomed> std::vector<int> delete_where(ItemList &l, Doomed doomed) {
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
    if (l.keeper && !ids.empty()) l.keeper->deleted(ids, l.rows);
    return deleted;
}

// Tells the keeper that a change has settled, once the lock is released.
void settle(ItemListKeeper *keeper) {
    if (keeper) keeper->settled();
}

} // namespace

void item_list_keep_in(ItemListKeeper *keeper) {
    ItemList &l = list();
    std::lock_guard lock(l.mutex);
    l.keeper = keeper;
}

ItemId item_list_append(ItemRecord record, int status) {
    auto shared = std::make_shared<const ItemRecord>(std::move(record));
    std::string folder = folder_key(shared->title); // outside the lock: it cleans the whole title
    ItemList &l = list();
    ItemListKeeper *keeper;
    ItemId id;
    {
        std::lock_guard lock(l.mutex);
        l.folders[folder]++;
        id = ++l.lastId;
        auto [entry, added] = l.titles.try_emplace(shared->title, TitleEntry{0, shared});
        entry->second.rows++;
        count_status(l, status, 1);
        l.rows.push_back(ItemRow{id, std::move(shared), status});
        keeper = l.keeper;
        if (keeper) keeper->added(l.rows.back(), l.rows);
    }
    settle(keeper);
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
    ItemListKeeper *keeper = nullptr;
    {
        std::lock_guard lock(l.mutex);
        int row = find_row(l, id);
        if (row < 0) return false;
        ItemRow &r = l.rows[static_cast<size_t>(row)];
        r.failedPictures = failedPictures;
        if (r.status == status) return true;
        count_status(l, r.status, -1);
        r.status = status;
        count_status(l, status, 1);
        keeper = l.keeper;
        if (keeper) keeper->statuses_set({id}, status, l.rows);
    }
    settle(keeper);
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

// Every row that the filter picks and that is not ready becomes ready; the keeper is told. The lock
// is held. The keeper to settle, or null.
template <class Picked> ItemListKeeper *make_ready(ItemList &l, Picked picked) {
    std::vector<ItemId> changed;
    for (ItemRow &row : l.rows) {
        if (row.status == ITEM_READY || !picked(row)) continue;
        count_status(l, row.status, -1);
        row.status = ITEM_READY;
        row.failedPictures = 0;
        count_status(l, ITEM_READY, 1);
        changed.push_back(row.id);
    }
    if (!l.keeper || changed.empty()) return nullptr;
    l.keeper->statuses_set(changed, ITEM_READY, l.rows);
    return l.keeper;
}

} // namespace

void item_list_reset_status() {
    ItemList &l = list();
    ItemListKeeper *keeper;
    {
        std::lock_guard lock(l.mutex);
        keeper = make_ready(l, [](const ItemRow &) { return true; });
    }
    settle(keeper);
}

int item_list_ready_failed() {
    ItemList &l = list();
    ItemListKeeper *keeper;
    int count = 0;
    {
        std::lock_guard lock(l.mutex);
        keeper = make_ready(l, [&count](const ItemRow &row) {
            bool failed = row.status == ITEM_DONE && row.failedPictures > 0;
            count += failed ? 1 : 0;
            return failed;
        });
    }
    settle(keeper);
    return count;
}

std::vector<ItemRow> item_list_begin_task() {
    ItemList &l = list();
    ItemListKeeper *keeper;
    std::vector<ItemRow> rows;
    {
        std::lock_guard lock(l.mutex);
        keeper = make_ready(l, [](const ItemRow &row) { return row.status != ITEM_DONE; });
        rows = l.rows;
    }
    settle(keeper);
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
    ItemListKeeper *keeper;
    {
        std::lock_guard lock(l.mutex);
        deleted =
            delete_where(l, [&rows](int row) { return std::binary_search(rows.begin(), rows.end(), row); });
        keeper = deleted.empty() ? nullptr : l.keeper;
    }
    settle(keeper);
    return deleted;
}

std::vector<int> item_list_delete_by_status(int status) {
    ItemList &l = list();
    std::vector<int> deleted;
    ItemListKeeper *keeper;
    {
        std::lock_guard lock(l.mutex);
        deleted = delete_where(l, [&l, status](int row) {
            return status == STATUS_ANY || l.rows[static_cast<size_t>(row)].status == status;
        });
        keeper = deleted.empty() ? nullptr : l.keeper;
    }
    settle(keeper);
    return deleted;
}

void item_list_clear() {
    ItemList &l = list();
    ItemListKeeper *keeper;
    {
        std::lock_guard lock(l.mutex);
        l.rows.clear();
        l.titles.clear();
        l.folders.clear();
        std::fill(std::begin(l.statusCounts), std::end(l.statusCounts), 0);
        keeper = l.keeper;
        if (keeper) keeper->cleared();
    }
    settle(keeper);
}
