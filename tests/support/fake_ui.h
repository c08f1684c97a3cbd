// A scripted, headless user interface for tests: it keeps every control's state and the list rows in
// memory, answers message boxes, menus and dialogs from queues the test fills, and records what the
// program showed. Unanswered questions get the first button (OK / Yes) and dialogs are cancelled.
#pragma once

#include "ui/ui.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct FakeMessage {
    UiWindow owner;
    std::string text;
    std::string caption;
    UiIcon icon;
    UiButtons buttons;
    bool relabelled;
};

struct FakeRow {
    std::string title;
    std::string status;
    ItemRecord *record;
    bool selected;
};

class FakeUi : public Ui {
public:
    ~FakeUi() override;

    // Scripted answers, consumed in order.
    std::deque<int> messageAnswers;
    std::deque<int> menuAnswers;
    std::deque<std::string> saveAnswers;   // "" cancels
    std::deque<std::string> folderAnswers; // "" cancels

    // What the program did.
    std::vector<FakeMessage> messages;
    std::vector<std::vector<UiMenuItem>> menusShown;
    std::vector<std::string> openedAddresses;
    std::vector<std::string> openedFolders;
    std::vector<UiWindow> closedDialogs;
    std::vector<int> quitCodes;
    std::map<int, bool> enabled;
    std::map<int, bool> visible;
    std::map<int, int> checks;
    std::map<int, std::string> texts;
    std::string statusParts[2];
    std::string caption;
    int progressMaximum = 0;
    int progressPosition = 0;
    bool closeCommandEnabled = true;
    int focused = 0;
    std::vector<FakeRow> rows;

    // Frees the records still in the rows (the program's rows own them).
    void release_rows();

    int check_get(int id) override;
    void check_set(int id, int checked) override;
    std::string text_get(int id) override;
    void text_set(int id, const char *text) override;
    void text_append(int id, const char *text) override;
    int text_length(int id) override;
    void control_enable(int id, bool on) override;
    void control_show(int id, bool on) override;
    void control_focus(int id) override;
    void window_caption_set(const char *text) override;
    void status_text_set(int part, const char *text) override;
    void progress_range_set(int maximum) override;
    void progress_position_set(int position) override;
    void close_command_enable(bool on) override;
    int message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                    bool relabelled) override;
    int popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) override;
    int list_count() override;
    void list_insert(int row, const char *title, ItemRecord *record) override;
    void list_delete(int row) override;
    ItemRecord *list_record(int row) override;
    void list_status_text_set(int row, const char *text) override;
    bool list_selected(int row) override;
    void list_selected_set(int row, bool selected) override;
    void list_ensure_visible(int row) override;
    bool browse_for_folder(const char *title, std::string &path, bool allowNewFolders) override;
    bool save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                          std::string &path) override;
    void open_folder(const char *path) override;
    void open_address(const char *address) override;
    void dialog_close(UiWindow window) override;
    void quit(int exitCode) override;

    // A lock for tests that drive the fake from a worker thread and read it from the test thread.
    std::recursive_mutex mutex;
};
