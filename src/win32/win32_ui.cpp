/*
 * Carries out the program's user interface calls on native controls. Most methods turn their GBK
 * text into owned strings, then hand a lambda to on_ui, which runs it at once on the window's
 * thread or sends it there and blocks. Controls are looked up by id in a map filled by
 * register_control, and attach must come first because it sets the window and thread that on_ui
 * relies on. The control handles, the log's byte count and the close flag are shared state without
 * a lock; the calls that go through on_ui touch them on one thread.
 */
#include "win32/win32_ui.h"

#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/main_window_layout.h"
#include "win32/message_box_win32.h"
#include "win32/path_dialogs_win32.h"
#include "win32/wide_text.h"
#include "win32/window_helpers.h"

#include <commctrl.h>

#include <type_traits>

// The pointer is borrowed from the sender's stack in on_ui. It stays valid because SendMessageW
// does not return before this has run; a posted message would leave it dangling.
void win32_ui_run_call(LPARAM call) {
    (*reinterpret_cast<std::function<void()> *>(call))();
}

// Being a template defined here, this can be used only within this source file.
template <class F> auto Win32Ui::on_ui(F f) -> decltype(f()) {
    using Result = decltype(f());
    // Before attach there is no window to send to, so f runs on the calling thread.
    if (window_ == nullptr || GetCurrentThreadId() == thread_) return f();
    if constexpr (std::is_void_v<Result>) {
        std::function<void()> call = f;
        SendMessageW(window_, WM_UI_CALL, 0, reinterpret_cast<LPARAM>(&call));
    } else {
        // The result starts as a default value, which the caller gets (0, false or empty) if the
        // message is never handled, for example because the window is gone.
        Result result{};
        // Capturing by reference is enough, since this frame waits until the call is done.
        std::function<void()> call = [&] { result = f(); };
        SendMessageW(window_, WM_UI_CALL, 0, reinterpret_cast<LPARAM>(&call));
        return result;
    }
}

namespace {

std::string text_or_empty(const char *text) {
    return text != nullptr ? text : "";
}

std::wstring window_text(HWND window) {
    if (window == nullptr) return std::wstring();
    // One unit more than the length, because GetWindowTextW also writes a terminating zero: "abc"
    // needs 4 units and returns 3. The resize below cuts the string to what was really copied.
    std::wstring wide(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    int length = GetWindowTextW(window, wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(length > 0 ? length : 0));
    return wide;
}

// The download folder box shows its path the Windows way, with backslashes; the program's own paths
// separate their names with '/'. The turn happens on the wide text, where no GBK byte can be mistaken
// for a separator.
bool shows_a_path(int id) {
    // text_get and text_set must both ask this, or a path would come back with other separators
    // than it was set with.
    return id == ID_DOWNLOAD_FOLDER;
}

} // namespace

void Win32Ui::attach(HWND mainWindow) {
    window_ = mainWindow;
    thread_ = GetWindowThreadProcessId(mainWindow, nullptr);
}
void Win32Ui::register_control(int id, HWND control) {
    controls_[id] = control;
}
void Win32Ui::register_list(HWND list) {
    list_ = list;
    listView_ = std::make_unique<ListViewWin32>(list, window_);
}
void Win32Ui::list_apply_changes() {
    if (listView_ != nullptr) listView_->apply_changes();
}
void Win32Ui::register_status(HWND statusBar) {
    status_ = statusBar;
}
void Win32Ui::register_progress(HWND progressBar) {
    progress_ = progressBar;
}
// Only the pointer is kept, so the dialog object must outlive its registration.
void Win32Ui::register_dialog(UiWindow window, ModalWindow *dialog) {
    dialogs_[window] = dialog;
}

// Null for an id that was never registered. SendMessageW to a null window does nothing and returns
// 0, so check_get then reports 0.
HWND Win32Ui::control(int id) const {
    auto it = controls_.find(id);
    return it != controls_.end() ? it->second : nullptr;
}

// A registered dialog that is not showing cannot own a box, so the main window stands in for it.
HWND Win32Ui::owner_of(UiWindow window) const {
    auto it = dialogs_.find(window);
    if (it != dialogs_.end() && it->second != nullptr && it->second->showing) return it->second->dialog;
    return window_;
}

int Win32Ui::check_get(int id) {
    return on_ui([&] { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; });
}

void Win32Ui::check_set(int id, int checked) {
    on_ui([&] { SendMessageW(control(id), BM_SETCHECK, checked != 0 ? BST_CHECKED : BST_UNCHECKED, 0); });
}

std::string Win32Ui::text_get(int id) {
    return on_ui([&] {
        std::wstring wide = window_text(control(id));
        return shows_a_path(id) ? gbk_path_from_wide(wide) : gbk_from_wide(wide);
    });
}

void Win32Ui::text_set(int id, const char *text) {
    std::string gbk = text_or_empty(text);
    on_ui([&] {
        SetWindowTextW(control(id),
                       (shows_a_path(id) ? wide_path_from_gbk(gbk) : wide_from_gbk(gbk)).c_str());
        // The log is counted in GBK bytes as the program passed them, not in the UTF-16 units the
        // control holds.
        if (id == ID_LOG) logBytes_.set(gbk.size());
    });
}

void Win32Ui::text_append(int id, const char *text) {
    std::string gbk = text_or_empty(text);
    on_ui([&] {
        HWND box = control(id);
        if (box == nullptr) return;
        int end = GetWindowTextLengthW(box);
        // Start and end are both the text's length, which drops any selection the user has made;
        // otherwise EM_REPLACESEL would overwrite the selected text. FALSE keeps the addition out
        // of the undo buffer.
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide_from_gbk(gbk).c_str()));
        SendMessageW(box, WM_VSCROLL, SB_BOTTOM, 0);
        if (id == ID_LOG) logBytes_.grow(gbk.size());
    });
}

// Answers from the running count kept by text_set and text_append, without asking the control. An
// id other than ID_LOG gives 0.
int Win32Ui::text_length(int id) {
    return on_ui([&] { return id == ID_LOG ? logBytes_.bytes() : 0; });
}

void Win32Ui::control_enable(int id, bool enabled) {
    on_ui([&] { EnableWindow(control(id), enabled ? TRUE : FALSE); });
}

void Win32Ui::control_show(int id, bool visible) {
    on_ui([&] { ShowWindow(control(id), visible ? SW_SHOW : SW_HIDE); });
}

void Win32Ui::control_focus(int id) {
    // SetFocus works only on windows of the calling thread's message queue, so this must not
    // bypass on_ui.
    on_ui([&] { SetFocus(control(id)); });
}

void Win32Ui::window_caption_set(const char *text) {
    std::string gbk = text_or_empty(text);
    on_ui([&] { SetWindowTextW(window_, wide_from_gbk(gbk).c_str()); });
}

void Win32Ui::status_text_set(int part, const char *text) {
    std::string gbk = text_or_empty(text);
    on_ui([&] {
        if (part == 0 || part == 1)
            SendMessageW(status_, SB_SETTEXTW, static_cast<WPARAM>(part),
                         reinterpret_cast<LPARAM>(wide_from_gbk(gbk).c_str()));
    });
}

void Win32Ui::progress_range_set(int maximum) {
    // The 32-bit form of the message takes a full int; PBM_SETRANGE would cut the maximum to 16
    // bits.
    on_ui([&] { SendMessageW(progress_, PBM_SETRANGE32, 0, maximum); });
}

void Win32Ui::progress_position_set(int position) {
    on_ui([&] { SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0); });
}

void Win32Ui::close_command_enable(bool enabled) {
    on_ui([&] {
        // The flag is kept beside the menu state because close_command_enabled() answers from it;
        // change the two together.
        closeEnabled_ = enabled;
        EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE,
                       MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    });
}

int Win32Ui::message_box(UiWindow owner, const char *text, const char *caption, UiIcon icon,
                         UiButtons buttons, bool relabelled) {
    std::string body = text_or_empty(text), title = text_or_empty(caption);
    // The owner is chosen inside the call, so the dialog's showing state is read on the window's
    // thread.
    return on_ui([&] {
        return message_box_win32(owner_of(owner), body.c_str(), title.c_str(), icon, buttons, relabelled);
    });
}

// Returns the chosen command, or 0 when the menu is dismissed. That is why 0 can mark a separator
// and must not be a real command.
int Win32Ui::popup_menu(UiMenu menu, const std::vector<UiMenuItem> &items) {
    return on_ui([&] {
        HMENU popup = CreatePopupMenu();
        for (const UiMenuItem &item : items) {
            if (item.command == 0)
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenuW(popup, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                            static_cast<UINT_PTR>(item.command), wide_from_gbk(item.text).c_str());
        }
        POINT at;
        UINT tracking = TPM_RIGHTBUTTON;
        int anchor = popup_anchor(menu);
        HWND button = anchor != 0 ? control(anchor) : nullptr;
        if (button != nullptr) {
            RECT rect;
            GetWindowRect(button, &rect);
            // A menu with an anchor button drops from its lower left corner: a button with left
            // 100 and bottom 60 puts the menu's corner at (100, 60). Without one it opens at the
            // mouse pointer.
            at = {rect.left, rect.bottom};
            tracking = TPM_LEFTBUTTON;
        } else {
            GetCursorPos(&at);
        }
        // TPM_RETURNCMD makes the call wait and return the command itself instead of sending
        // WM_COMMAND to the window.
        int chosen = static_cast<int>(
            TrackPopupMenu(popup, tracking | TPM_LEFTALIGN | TPM_RETURNCMD, at.x, at.y, 0, window_, nullptr));
        DestroyMenu(popup);
        return chosen;
    });
}

int Win32Ui::list_count() {
    return on_ui([&] { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); });
}

int Win32Ui::list_selected_count() {
    return on_ui([&] { return static_cast<int>(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0)); });
}

std::vector<int> Win32Ui::list_selected_rows() {
    return on_ui([&] {
        std::vector<int> rows;
        int row = -1;
        // The search starts after the row given, so -1 begins at the top, and each hit is the next
        // start. With rows 2 and 5 selected it goes -1, 2, 5, -1, giving ascending order.
        while ((row = static_cast<int>(
                    SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0)
            rows.push_back(row);
        return rows;
    });
}

bool Win32Ui::list_selected(int row) {
    return on_ui([&] {
        return (SendMessageW(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) &
                LVIS_SELECTED) != 0;
    });
}

void Win32Ui::list_selected_set(int row, bool selected) {
    on_ui([&] {
        LVITEMW item{};
        // The mask limits the change to the selected bit, so focus and other states stay. The
        // message takes row -1 to mean every item.
        item.stateMask = LVIS_SELECTED;
        item.state = selected ? LVIS_SELECTED : 0;
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    });
}

void Win32Ui::list_ensure_visible(int row) {
    // FALSE asks for the whole row: one that is partly visible is scrolled fully into view.
    on_ui([&] { SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE); });
}

bool Win32Ui::browse_for_folder(const char *title, std::string &path, bool allowNewFolders) {
    std::string caption = text_or_empty(title);
    // path is the caller's own string, written on the window's thread while the caller is blocked.
    return on_ui([&] { return browse_for_folder_win32(window_, caption.c_str(), path, allowNewFolders); });
}

bool Win32Ui::save_file_dialog(const char *title, const UiFileFilter &filter, const char *defaultExtension,
                               std::string &path) {
    std::string caption = text_or_empty(title), name = text_or_empty(filter.name),
                pattern = text_or_empty(filter.pattern), extension = text_or_empty(defaultExtension);
    return on_ui([&] {
        return save_file_dialog_win32(window_, caption.c_str(), name.c_str(), pattern.c_str(),
                                      extension.c_str(), path);
    });
}

void Win32Ui::open_folder(const char *path) {
    std::string gbk = text_or_empty(path);
    on_ui([&] { open_in_file_manager(gbk.c_str()); });
}

void Win32Ui::open_address(const char *address) {
    std::string gbk = text_or_empty(address);
    on_ui([&] { open_in_browser(gbk.c_str()); });
}

void Win32Ui::open_program_page(const char *address) {
    std::string gbk = text_or_empty(address);
    on_ui([&] { open_program_page_in_browser(gbk.c_str()); });
}

void Win32Ui::dialog_close(UiWindow window) {
    on_ui([&] {
        auto it = dialogs_.find(window);
        if (it != dialogs_.end() && it->second != nullptr) modal_window_close(*it->second);
    });
}

void Win32Ui::quit(int exitCode) {
    quit_noted(exitCode);
    // PostQuitMessage puts WM_QUIT in the queue of the thread that calls it, so from a worker it
    // would never reach the window's loop.
    on_ui([&] { PostQuitMessage(exitCode); });
}
