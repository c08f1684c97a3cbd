// The Ui interface over the native window's controls. The window registers its controls by their
// ControlId. Every call is carried out on the window's thread: from that thread directly, from any
// other thread (the download worker, the start-up thread) as a message sent to the main window
// (SendMessageW with WM_UI_CALL), which returns once the window's thread has done it. That thread never
// waits for another. Texts cross the interface as GBK and meet the controls as UTF-16.
#pragma once

#include "ui/log_pane.h"
#include "ui/ui.h"
#include "win32/list_view_win32.h"
#include "win32/modal_window.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>

// The private message that carries a call to the window's thread: lParam points to a
// std::function<void()>, which the main window's procedure runs (win32_ui_run_call).
inline constexpr UINT WM_UI_CALL = WM_APP + 1;

// Runs the call that a WM_UI_CALL message carries.
void win32_ui_run_call(LPARAM call);

class Win32Ui : public Ui {
  public:
    // The main window (owner of the message boxes, target of the calls) and the thread it belongs to.
    void attach(HWND mainWindow);
    void register_control(int id, HWND control);
    // The list view, which from then on follows the core's item list (attach first).
    void register_list(HWND list);
    // WM_LIST_CHANGES arrived: the list view takes the item list's changes.
    void list_apply_changes();
    void register_status(HWND statusBar);
    void register_progress(HWND progressBar);
    // The add-by-data dialog: its modal loop ends with dialog_close, and it owns its message boxes
    // while it shows.
    void register_dialog(UiWindow window, ModalWindow *dialog);

    HWND control(int id) const;
    bool close_command_enabled() const { return closeEnabled_; }

    int check_get(int id) override;
    void check_set(int id, int checked) override;
    std::string text_get(int id) override;
    void text_set(int id, const char *text) override;
    void text_append(int id, const char *text) override;
    int text_length(int id) override;
    void control_enable(int id, bool enabled) override;
    void control_show(int id, bool visible) override;
    void control_focus(int id) override;
    void window_caption_set(const char *text) override;
    void status_text_set(int part, const char *text) override;
    void progress_range_set(int maximum) override;
    void progress_position_set(int position) override;
    void close_command_enable(bool enabled) override;
    int message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                    bool relabelled = false) override;
    int popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) override;
    int list_count() override;
    bool list_selected(int row) override;
    void list_selected_set(int row, bool selected) override;
    int list_selected_count() override;
    std::vector<int> list_selected_rows() override;
    void list_ensure_visible(int row) override;
    bool browse_for_folder(const char *title, std::string &path, bool allowNewFolders) override;
    bool save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                          std::string &path) override;
    void open_folder(const char *path) override;
    void open_address(const char *address) override;
    void open_program_page(const char *address) override;
    void dialog_close(UiWindow window) override;
    // Ends the window's message loop with the code (WM_QUIT); the program's entry then ends.
    void quit(int exitCode) override;

  private:
    // Runs f on the window's thread and returns its result; blocks the calling thread until then.
    template <class F> auto on_ui(F f) -> decltype(f());
    HWND owner_of(UiWindow window) const;

    HWND window_ = nullptr;
    DWORD thread_ = 0;
    std::map<int, HWND> controls_;
    LogPaneBytes logBytes_;
    HWND list_ = nullptr, status_ = nullptr, progress_ = nullptr;
    std::unique_ptr<ListViewWin32> listView_;
    std::map<int, ModalWindow *> dialogs_;
    bool closeEnabled_ = true;
};
