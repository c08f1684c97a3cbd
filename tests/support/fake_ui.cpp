/*
 * Stands in for a real window system: a call that shows or opens something records its arguments,
 * and a call that needs an answer takes it from the front of a queue the test filled beforehand.
 * The overrides hold the mutex while they touch queues and records.
 */
#include "support/fake_ui.h"

#include "items/item_list.h"

namespace {

// Takes the next scripted answer; an empty queue or an empty answer means the dialog was cancelled.
bool next_path(std::deque<std::string> &answers, std::string &path) {
    if (answers.empty()) return false;
    std::string answer = answers.front();
    // An empty answer is consumed too, so it cancels one dialog: with "" and "/a" queued, the
    // first call returns false and the second gives "/a". On a cancel, path keeps its old value.
    answers.pop_front();
    if (answer.empty()) return false;
    path = answer;
    return true;
}

} // namespace

// The item list is the core's, one for the process: each fake window begins and leaves it empty.
FakeUi::FakeUi() {
    item_list_clear();
}

FakeUi::~FakeUi() {
    item_list_clear();
}

void FakeUi::clear_list() {
    item_list_clear();
}

int FakeUi::message_box(UiWindow owner, const char *text, const char *boxCaption, UiIcon icon,
                        UiButtons buttons, bool relabelled) {
    std::lock_guard lock(mutex);
    // Recorded before the answer is chosen, so boxes without a scripted answer are listed as well.
    messages.push_back(FakeMessage{owner, text, boxCaption, icon, buttons, relabelled});
    if (!messageAnswers.empty()) {
        int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    // With the queue empty, a box with just an OK button gets OK and the other button sets get
    // Yes.
    return buttons == UI_BUTTONS_OK ? UI_ANSWER_OK : UI_ANSWER_YES;
}

int FakeUi::popup_menu(UiMenu, const std::vector<UiMenuItem> &items) {
    std::lock_guard lock(mutex);
    menusShown.push_back(items);
    // An empty queue answers 0, after the menu has been recorded.
    if (menuAnswers.empty()) return 0;
    int answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
}

bool FakeUi::browse_for_folder(const char *, std::string &path, bool) {
    std::lock_guard lock(mutex);
    return next_path(folderAnswers, path);
}

bool FakeUi::save_file_dialog(const char *, const UiFileFilter &, const char *, std::string &path) {
    std::lock_guard lock(mutex);
    return next_path(saveAnswers, path);
}

void FakeUi::open_folder(const char *path) {
    std::lock_guard lock(mutex);
    openedFolders.emplace_back(path);
}
void FakeUi::open_address(const char *address) {
    std::lock_guard lock(mutex);
    openedAddresses.emplace_back(address);
}
void FakeUi::open_program_page(const char *address) {
    std::lock_guard lock(mutex);
    openedPages.emplace_back(address);
}
void FakeUi::dialog_close(UiWindow window) {
    std::lock_guard lock(mutex);
    closedDialogs.push_back(window);
}
void FakeUi::quit(int exitCode) {
    std::lock_guard lock(mutex);
    quitCodes.push_back(exitCode);
}
