// The terminal program's user interface: the Ui interface over standard input and output. Texts go
// out as UTF-8; questions are answered on standard input (or by a preset answer when input is not a
// terminal); the list rows live in memory. Every call is serialised by one lock, so the download
// worker may call it from its own thread.
#pragma once

#include "ui/ui.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class TerminalUi : public Ui {
public:
    // assumeYes: answer every question with Yes (OK) without asking.
    explicit TerminalUi(bool assumeYes);
    ~TerminalUi() override;

    // The exit code asked for through quit(), or -2 while none was.
    int exit_code_requested() const;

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

private:
    struct Row {
        std::string title;
        std::string status;
        ItemRecord *record;
        bool selected;
    };

    // Asks a question on the terminal; returns the line typed (without its end), or "" at end of input.
    std::string ask(const std::string &prompt);
    void print(const std::string &gbkText);

    mutable std::recursive_mutex mutex_;
    bool assumeYes_;
    int exitCode_ = -2;
    std::map<int, int> checks_;
    std::map<int, std::string> texts_;
    std::vector<Row> rows_;
    int progressMaximum_ = 0;
};
