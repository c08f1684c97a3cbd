/*
 * Brings item data into the core from three places: text copied in another program, files picked
 * in a dialog and files dropped on the window. attach puts a subclass procedure in front of the
 * window's own; it hands the messages it knows to the private handlers and passes the rest down
 * the chain. The importing handlers turn what they get into GBK and call the core with the task's
 * current state. detach takes the subclass and the listener off again, from the destructor or at
 * WM_NCDESTROY, whichever comes first.
 */
#include "win32/block_data_win32.h"

#include "commands/block_file_import.h"
#include "commands/clipboard_watch.h"
#include "ui/control_ids.h"
#include "win32/wide_text.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

// Windows identifies a subclass by procedure and id together, so attach and detach must use the
// same pair.
constexpr UINT_PTR SUBCLASS_ID = 26;

// The clipboard stays open while its owner writes it; a listener that hears of the change may find it
// still held for a moment.
bool open_clipboard(HWND window) {
    // Ten failed tries with 20 ms after each hold the calling thread for about 200 ms before it
    // gives up.
    for (int attempt = 0; attempt < 10; attempt++) {
        if (OpenClipboard(window)) return true;
        Sleep(20);
    }
    return false;
}

// A copy made inside this program (the add dialog's field, the log) is the user's business there.
bool copied_here() {
    HWND owner = GetClipboardOwner();
    DWORD process = 0;
    // Without an owner window process stays 0, which is never this program's id, so the copy
    // counts as coming from outside.
    if (owner != nullptr) GetWindowThreadProcessId(owner, &process);
    return process == GetCurrentProcessId();
}

} // namespace

bool clipboard_text_win32(HWND window, std::string &gbk) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !open_clipboard(window)) return false;
    bool got = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto *text = static_cast<const wchar_t *>(GlobalLock(data))) {
            // GlobalSize counts bytes and may exceed the text, so wcsnlen stops at the first zero
            // or at the block's end: a 12-byte block is 6 units, and "abc" with its zero in it
            // yields 3.
            size_t units = GlobalSize(data) / sizeof(wchar_t);
            gbk = gbk_from_wide(std::wstring_view(text, wcsnlen(text, units)));
            GlobalUnlock(data);
            got = true;
        }
    }
    CloseClipboard();
    return got;
}

std::vector<std::string> chosen_files_win32(const wchar_t *buffer) {
    std::vector<std::string> files;
    std::wstring first = buffer;
    // The buffer must end in two zeros, as even an empty one is read one unit past its first zero.
    // "C:\d", "a.txt", "b.txt" gives C:\d\a.txt and C:\d\b.txt; a single "C:\d\a.txt" has nothing
    // after it and is taken whole.
    const wchar_t *name = buffer + first.size() + 1;
    if (*name == L'\0') {
        if (!first.empty()) files.push_back(gbk_path_from_wide(first));
        return files;
    }
    if (!first.empty() && first.back() != L'\\') first += L'\\'; // a drive's root ends with one already
    for (; *name != L'\0'; name += wcslen(name) + 1)
        files.push_back(gbk_path_from_wide(first + name));
    return files;
}

BlockDataWin32::~BlockDataWin32() {
    detach();
}

bool BlockDataWin32::attach(HWND window, Ui &ui, WindowTask &task) {
    // The members are filled before the subclass goes in, because the procedure uses them from its
    // first message on.
    window_ = window;
    ui_ = &ui;
    task_ = &task;
    menu_ = CreatePopupMenu();
    AppendMenuW(menu_, MF_STRING, CMD_IMPORT_BLOCK_FILES, L"导入宝贝数据文件…");
    AppendMenuW(menu_, MF_STRING | (clipboard_watch_is_on() ? MF_CHECKED : MF_UNCHECKED), CMD_WATCH_CLIPBOARD,
                L"监视剪贴板");
    InsertMenuW(GetMenu(window), 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(menu_), L"宝贝数据");
    DrawMenuBar(window);
    DragAcceptFiles(window, TRUE);
    // The listener is added only if the subclass was installed; without it nobody here would see
    // WM_CLIPBOARDUPDATE.
    return SetWindowSubclass(window, procedure, SUBCLASS_ID, reinterpret_cast<DWORD_PTR>(this)) &&
           AddClipboardFormatListener(window);
}

void BlockDataWin32::detach() {
    // A cleared window_ makes a repeated call do nothing, as when the destructor runs after
    // WM_NCDESTROY.
    if (window_ == nullptr) return;
    if (IsWindow(window_)) {
        RemoveClipboardFormatListener(window_);
        RemoveWindowSubclass(window_, procedure, SUBCLASS_ID);
    }
    window_ = nullptr;
}

LRESULT CALLBACK BlockDataWin32::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR self) {
    auto *data = reinterpret_cast<BlockDataWin32 *>(self);
    switch (message) {
    case WM_CLIPBOARDUPDATE:
        data->clipboard_changed();
        return 0;
    case WM_DROPFILES:
        data->import_dropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COMMAND:
        // A menu choice has a zero high word and a zero lParam; commands from controls carry their
        // handle in lParam and go on to the window's own procedure.
        if (HIWORD(wParam) == 0 && lParam == 0 && LOWORD(wParam) == CMD_WATCH_CLIPBOARD) {
            data->toggle_watch();
            return 0;
        }
        if (HIWORD(wParam) == 0 && lParam == 0 && LOWORD(wParam) == CMD_IMPORT_BLOCK_FILES) {
            data->import_chosen();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        data->detach();
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Reading the clipboard is the last test, so it is opened only when the watch is on, the window is
// enabled and the copy is foreign.
void BlockDataWin32::clipboard_changed() {
    std::string text;
    // While the add dialog or a message is open (the window is disabled under it), the copy is left
    // for the user to paste there.
    if (!clipboard_watch_is_on() || !IsWindowEnabled(window_) || copied_here() ||
        !clipboard_text_win32(window_, text))
        return;
    clipboard_text_copied(*ui_, task_->state(), std::move(text));
}

void BlockDataWin32::toggle_watch() {
    bool on = !clipboard_watch_is_on();
    clipboard_watch_store(on);
    CheckMenuItem(menu_, CMD_WATCH_CLIPBOARD, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void BlockDataWin32::import_chosen() {
    // The dialog expects name and pattern pairs, each ended by a zero, with one more zero after
    // the last. The zeros are appended as characters because a literal would be cut at its first
    // one.
    std::wstring filter = std::wstring(L"宝贝数据文件 (*.txt)") + L'\0' + L"*.txt" + L'\0' +
                          L"所有文件 (*.*)" + L'\0' + L"*.*" + L'\0' + L'\0';
    std::vector<wchar_t> buffer(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = L"导入宝贝数据文件";
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    // False covers a cancelled dialog as well as a failed one; neither imports anything.
    if (!GetOpenFileNameW(&dialog)) return;
    block_files_import(*ui_, task_->state(), chosen_files_win32(buffer.data()));
}

void BlockDataWin32::import_dropped(HDROP drop) {
    std::vector<std::string> files;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT at = 0; at < count; at++) {
        // The first query returns the length without the closing zero, hence the + 1; the resize
        // then drops that spare unit. An 8-character path gets room for 9 and ends at 8.
        std::wstring path(DragQueryFileW(drop, at, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, at, path.data(), static_cast<UINT>(path.size())));
        files.push_back(gbk_path_from_wide(path));
    }
    // Frees the drop handle, so it has to follow the last query; the import works on the copied
    // paths.
    DragFinish(drop);
    block_files_import(*ui_, task_->state(), files);
}
