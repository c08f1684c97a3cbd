/*
 * Keeps a window's state in plain members instead of widgets. Setters store a value and getters
 * read it back, holding the one mutex for the access. The list rows arrive another way: the feed
 * queues changes, changes_waiting takes them and apply carries them out in order, keeping
 * selectedCount_ equal to the number of selected rows.
 */
#include "ui/memory_ui.h"

MemoryUi::MemoryUi() {
    // Queues the rows the list already holds and calls changes_waiting, which needs the members
    // built; they are by the time this body runs.
    start_feed();
}

MemoryUi::~MemoryUi() {
    // Done here while the rows and the mutex still exist; the base destructor's own stop_feed then
    // finds nothing to stop.
    stop_feed();
}

// Taken and applied under the one lock, so changes from two threads land in the order they were made.
void MemoryUi::changes_waiting() {
    // Held across take() too: the lock order is this mutex, then the feed's, and the feed releases
    // its own before calling here.
    std::lock_guard lock(mutex);
    for (const ListViewChange &change : take())
        apply(change);
}

void MemoryUi::apply(const ListViewChange &change) {
    size_t row = static_cast<size_t>(change.row);
    switch (change.kind) {
    case ListViewChange::INSERT:
        // A row equal to the size is allowed, since it appends.
        if (row <= rows.size())
            rows.insert(rows.begin() + change.row,
                        UiRow{change.item.record->title,
                              item_status_cell_text(change.item.status, change.item.failedPictures), false});
        break;
    case ListViewChange::REMOVE:
        if (row < rows.size()) {
            // Counted down before the erase, while the row's flag can still be read.
            if (rows[row].selected) selectedCount_--;
            rows.erase(rows.begin() + change.row);
        }
        break;
    case ListViewChange::STATUS:
        if (row < rows.size())
            rows[row].status = item_status_cell_text(change.item.status, change.item.failedPictures);
        break;
    case ListViewChange::CLEAR:
        rows.clear();
        selectedCount_ = 0;
        break;
    }
}

int MemoryUi::check_get(int id) {
    std::lock_guard lock(mutex);
    return checks[id];
}
void MemoryUi::check_set(int id, int checked) {
    std::lock_guard lock(mutex);
    checks[id] = checked;
}
std::string MemoryUi::text_get(int id) {
    std::lock_guard lock(mutex);
    return texts[id];
}
void MemoryUi::text_set(int id, const char *text) {
    std::lock_guard lock(mutex);
    texts[id] = text;
}
void MemoryUi::text_append(int id, const char *text) {
    std::lock_guard lock(mutex);
    texts[id] += text;
}
int MemoryUi::text_length(int id) {
    std::lock_guard lock(mutex);
    return static_cast<int>(texts[id].size());
}
void MemoryUi::control_enable(int id, bool on) {
    std::lock_guard lock(mutex);
    enabled[id] = on;
}
void MemoryUi::control_show(int id, bool on) {
    std::lock_guard lock(mutex);
    visible[id] = on;
}
void MemoryUi::control_focus(int id) {
    std::lock_guard lock(mutex);
    focused = id;
}
void MemoryUi::window_caption_set(const char *text) {
    std::lock_guard lock(mutex);
    caption = text;
}
void MemoryUi::status_text_set(int part, const char *text) {
    std::lock_guard lock(mutex);
    // Other part numbers are dropped rather than used as an index.
    if (part == 0 || part == 1) statusParts[part] = text;
}
void MemoryUi::progress_range_set(int maximum) {
    std::lock_guard lock(mutex);
    progressMaximum = maximum;
}
void MemoryUi::progress_position_set(int position) {
    std::lock_guard lock(mutex);
    progressPosition = position;
}
void MemoryUi::close_command_enable(bool on) {
    std::lock_guard lock(mutex);
    closeCommandEnabled = on;
}

int MemoryUi::list_count() {
    std::lock_guard lock(mutex);
    return static_cast<int>(rows.size());
}
// A row number that names no row is ignored, as a list view ignores it.
UiRow *MemoryUi::row_at(int row) {
    // The pointer returned leads into rows, so callers hold the mutex and finish with it before
    // unlocking.
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
    return &rows[static_cast<size_t>(row)];
}
bool MemoryUi::list_selected(int row) {
    std::lock_guard lock(mutex);
    UiRow *at = row_at(row);
    return at != nullptr && at->selected;
}
void MemoryUi::list_selected_set(int row, bool selected) {
    std::lock_guard lock(mutex);
    UiRow *at = row_at(row);
    if (at == nullptr) return;
    // Adds the difference between new and old state: selecting a selected row adds 1 - 1 = 0,
    // clearing it adds 0 - 1 = -1.
    selectedCount_ += (selected ? 1 : 0) - (at->selected ? 1 : 0);
    at->selected = selected;
}
int MemoryUi::list_selected_count() {
    std::lock_guard lock(mutex);
    return selectedCount_;
}
std::vector<int> MemoryUi::list_selected_rows() {
    std::lock_guard lock(mutex);
    std::vector<int> selected;
    for (size_t row = 0; row < rows.size(); row++)
        if (rows[row].selected) selected.push_back(static_cast<int>(row));
    return selected;
}
void MemoryUi::list_ensure_visible(int) {}
