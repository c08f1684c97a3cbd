// The narrow interface between the program's logic and a user interface: what a window does. The
// commands (the list commands, the add-by-data action, the start-up, the task commands and the view of
// a task's events) are written against it; the Qt window, the Windows window, the terminal program and
// the tests' scripted fake implement it. It holds no item data: the list view observes the core's item
// list (items/item_list.h, through ui/list_view_feed.h) and shows it row for row; no command inserts,
// deletes or writes a row of it.
//
// Texts crossing it are GBK. Controls are named by their ControlId. Calls may come from any thread:
// an implementation carries each call out on its user-interface thread and returns only when it is
// done (a blocking call), like a window message sent from a worker.
#pragma once

#include <atomic>
#include <string>
#include <vector>

// Which window owns a message box or a dialog.
enum UiWindow { UI_MAIN_WINDOW = 0, UI_ADD_DIALOG = 1 };

enum UiIcon { UI_ICON_NONE = 0, UI_ICON_INFORMATION, UI_ICON_WARNING, UI_ICON_ERROR, UI_ICON_QUESTION };

enum UiButtons { UI_BUTTONS_OK = 0, UI_BUTTONS_YES_NO, UI_BUTTONS_YES_NO_CANCEL };

// Answers of a message box, with the window system's numbers.
enum UiAnswer { UI_ANSWER_OK = 1, UI_ANSWER_CANCEL = 2, UI_ANSWER_YES = 6, UI_ANSWER_NO = 7 };

enum UiMenu { UI_MENU_EXPORT = 0, UI_MENU_CLEANUP, UI_MENU_LIST_CONTEXT };

// One entry of a popup menu; command 0 is a separator.
struct UiMenuItem {
    int command;
    const char *text;
    bool enabled;
};

// A file filter of the save dialog, as "文本文件 (*.txt)" with pattern "*.txt".
struct UiFileFilter {
    const char *name;
    const char *pattern;
};

class Ui {
  public:
    virtual ~Ui() = default;

    // Check boxes: 1 ticked, 0 not.
    virtual int check_get(int id) = 0;
    virtual void check_set(int id, int checked) = 0;

    // Text of an edit box, a button caption or any control with a text.
    virtual std::string text_get(int id) = 0;
    virtual void text_set(int id, const char *text) = 0;
    // Appends to a multi-line edit box and scrolls it to its end; its length in bytes.
    virtual void text_append(int id, const char *text) = 0;
    virtual int text_length(int id) = 0;

    virtual void control_enable(int id, bool enabled) = 0;
    virtual void control_show(int id, bool visible) = 0;
    virtual void control_focus(int id) = 0;

    // The main window's caption, its status bar parts (0 and 1) and its progress bar.
    virtual void window_caption_set(const char *text) = 0;
    virtual void status_text_set(int part, const char *text) = 0;
    virtual void progress_range_set(int maximum) = 0;
    virtual void progress_position_set(int position) = 0;
    // Greys out (false) or restores (true) the close command of the main window.
    virtual void close_command_enable(bool enabled) = 0;

    // A modal message box; returns the button pressed. relabelled: the Yes/No/Cancel box whose No
    // reads "不用再提示" and whose Cancel reads "否(&N)".
    virtual int message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon,
                            UiButtons buttons, bool relabelled = false) = 0;

    // Opens a popup menu under the control that asked for it (or at the pointer for the list's context
    // menu); returns the command chosen, or 0 when the menu was dismissed.
    virtual int popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) = 0;

    // The list view: the item list's rows in order, each with its title cell, status cell and
    // selection. The selection is the view's own; the selected rows come lowest first.
    virtual int list_count() = 0;
    virtual bool list_selected(int row) = 0;
    virtual void list_selected_set(int row, bool selected) = 0;
    virtual int list_selected_count() = 0;
    virtual std::vector<int> list_selected_rows() = 0;
    virtual void list_ensure_visible(int row) = 0;

    // Folder browser: path holds the folder to start at and, on true, the folder chosen (at most 259
    // bytes). Save dialog: on true, path holds the chosen file's path (at most 259 bytes).
    virtual bool browse_for_folder(const char *title, std::string &path, bool allowNewFolders) = 0;
    virtual bool save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                                  std::string &path) = 0;

    // Shows a folder in the file manager; opens an address in the default browser.
    virtual void open_folder(const char *path) = 0;
    virtual void open_address(const char *address) = 0;
    // Opens one of the program's own pages in the default browser: an address that site_address
    // made (app/site.h), a file: address of the shipped site or one of the hosted site. Kept apart
    // from open_address, which gets addresses from outside.
    virtual void open_program_page(const char *address) = 0;

    // Closes the add-by-data dialog.
    virtual void dialog_close(UiWindow window) = 0;

    // Ends the program with the exit code, through the user-interface thread (never exit() from a
    // worker while other threads run). Returns; the program ends once the call has been carried out.
    // An implementation that ends a real program calls quit_noted first.
    virtual void quit(int exitCode) = 0;

    // true once quit was called (through quit_noted), with the code of the first call. A start-up
    // that runs a dialog loop of its own before the main loop asks this when the dialog closes: an end
    // asked for meanwhile ended only the dialog's loop, and must not be lost.
    bool quit_requested(int *exitCode) const {
        long long noted = quit_.load();
        if (noted == 0) return false;
        *exitCode = static_cast<int>(static_cast<unsigned>(noted & 0xFFFFFFFF));
        return true;
    }

  protected:
    void quit_noted(int exitCode) {
        // The code and the mark in one word, so a reader never sees the mark without its code.
        long long noted = (1LL << 32) | static_cast<long long>(static_cast<unsigned>(exitCode));
        long long none = 0;
        quit_.compare_exchange_strong(none, noted);
    }

  private:
    std::atomic<long long> quit_{0};
};
