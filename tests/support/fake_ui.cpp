#include "support/fake_ui.h"

#include "items/item_record.h"

FakeUi::~FakeUi() { release_rows(); }

void FakeUi::release_rows() {
    std::lock_guard lock(mutex);
    for (FakeRow &row : rows) item_record_free(row.record);
    rows.clear();
}

int FakeUi::check_get(int id) {
    std::lock_guard lock(mutex);
    return checks[id];
}
void FakeUi::check_set(int id, int checked) {
    std::lock_guard lock(mutex);
    checks[id] = checked;
}
std::string FakeUi::text_get(int id) {
    std::lock_guard lock(mutex);
    return texts[id];
}
void FakeUi::text_set(int id, const char *text) {
    std::lock_guard lock(mutex);
    texts[id] = text;
}
void FakeUi::text_append(int id, const char *text) {
    std::lock_guard lock(mutex);
    texts[id] += text;
}
int FakeUi::text_length(int id) {
    std::lock_guard lock(mutex);
    return static_cast<int>(texts[id].size());
}
void FakeUi::control_enable(int id, bool on) {
    std::lock_guard lock(mutex);
    enabled[id] = on;
}
void FakeUi::control_show(int id, bool on) {
    std::lock_guard lock(mutex);
    visible[id] = on;
}
void FakeUi::control_focus(int id) {
    std::lock_guard lock(mutex);
    focused = id;
}
void FakeUi::window_caption_set(const char *text) {
    std::lock_guard lock(mutex);
    caption = text;
}
void FakeUi::status_text_set(int part, const char *text) {
    std::lock_guard lock(mutex);
    if (part == 0 || part == 1) statusParts[part] = text;
}
void FakeUi::progress_range_set(int maximum) {
    std::lock_guard lock(mutex);
    progressMaximum = maximum;
}
void FakeUi::progress_position_set(int position) {
    std::lock_guard lock(mutex);
    progressPosition = position;
}
void FakeUi::close_command_enable(bool on) {
    std::lock_guard lock(mutex);
    closeCommandEnabled = on;
}

int FakeUi::message_box(UiWindow owner, const char *text, const char *boxCaption, UiIcon icon, UiButtons buttons,
                        bool relabelled) {
    std::lock_guard lock(mutex);
    messages.push_back(FakeMessage{owner, text, boxCaption, icon, buttons, relabelled});
    if (!messageAnswers.empty()) {
        int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    return buttons == UI_BUTTONS_OK ? UI_ANSWER_OK : UI_ANSWER_YES;
}

int FakeUi::popup_menu(UiMenu, const std::vector<UiMenuItem> &items) {
    std::lock_guard lock(mutex);
    menusShown.push_back(items);
    if (menuAnswers.empty()) return 0;
    int answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
}

int FakeUi::list_count() {
    std::lock_guard lock(mutex);
    return static_cast<int>(rows.size());
}
void FakeUi::list_insert(int row, const char *title, ItemRecord *record) {
    std::lock_guard lock(mutex);
    rows.insert(rows.begin() + row, FakeRow{title, "", record, false});
}
void FakeUi::list_delete(int row) {
    std::lock_guard lock(mutex);
    rows.erase(rows.begin() + row);
}
ItemRecord *FakeUi::list_record(int row) {
    std::lock_guard lock(mutex);
    return rows.at(static_cast<size_t>(row)).record;
}
void FakeUi::list_status_text_set(int row, const char *text) {
    std::lock_guard lock(mutex);
    rows.at(static_cast<size_t>(row)).status = text;
}
bool FakeUi::list_selected(int row) {
    std::lock_guard lock(mutex);
    return rows.at(static_cast<size_t>(row)).selected;
}
void FakeUi::list_selected_set(int row, bool selected) {
    std::lock_guard lock(mutex);
    rows.at(static_cast<size_t>(row)).selected = selected;
}
void FakeUi::list_ensure_visible(int) {}

bool FakeUi::browse_for_folder(const char *, std::string &path, bool) {
    std::lock_guard lock(mutex);
    if (folderAnswers.empty() || folderAnswers.front().empty()) {
        if (!folderAnswers.empty()) folderAnswers.pop_front();
        return false;
    }
    path = folderAnswers.front();
    folderAnswers.pop_front();
    return true;
}

bool FakeUi::save_file_dialog(const char *, const UiFileFilter &, const char *, std::string &path) {
    std::lock_guard lock(mutex);
    if (saveAnswers.empty() || saveAnswers.front().empty()) {
        if (!saveAnswers.empty()) saveAnswers.pop_front();
        return false;
    }
    path = saveAnswers.front();
    saveAnswers.pop_front();
    return true;
}

void FakeUi::open_folder(const char *path) {
    std::lock_guard lock(mutex);
    openedFolders.emplace_back(path);
}
void FakeUi::open_address(const char *address) {
    std::lock_guard lock(mutex);
    openedAddresses.emplace_back(address);
}
void FakeUi::dialog_close(UiWindow window) {
    std::lock_guard lock(mutex);
    closedDialogs.push_back(window);
}
void FakeUi::quit(int exitCode) {
    std::lock_guard lock(mutex);
    quitCodes.push_back(exitCode);
}
