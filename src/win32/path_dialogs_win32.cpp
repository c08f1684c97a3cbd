/*
 * Asks for a folder or a file to save to with the system's dialogs and checks the answer against
 * the program's path rules. The folder browser is adjusted on the way: its stored size is settled
 * first, then a callback centres it, selects the starting folder and keeps its edit box in step
 * with the selection. Callback and window procedure share one static state, so only one browser
 * may be open at a time. Paths come in and go out as GBK, while the dialogs work in wide
 * characters.
 */
#include "win32/path_dialogs_win32.h"

#include "ui/path_limits.h"
#include "win32/message_box_win32.h"
#include "win32/wide_text.h"

#include <commdlg.h>
#include <shlobj.h>

#include <vector>

namespace {

// The shell keeps its folder browser's size here.
constexpr const wchar_t *EXPLORER_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
constexpr const wchar_t *BROWSER_WIDTH = L"Browse For Folder Width";
constexpr const wchar_t *BROWSER_HEIGHT = L"Browse For Folder Height";

// The shell's rename notification for the open browser.
constexpr UINT WM_FOLDER_RENAMED = WM_USER + 88;

// The state of the one folder browser a process shows at a time.
struct BrowserState {
    int width = -1, height = -1; // the remembered size, -1 until known
    bool settled = false;        // the size was enlarged once in this process
    std::wstring initialPath;
    ULONG notification = 0;
    WNDPROC previousProcedure = nullptr;
};
// Outlives each call: size and settled carry over to the next browser, while the path,
// notification and procedure are set anew for each one.
BrowserState browser;

bool read_shell_size(const wchar_t *name, DWORD &value) {
    DWORD bytes = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, EXPLORER_KEY, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) ==
           ERROR_SUCCESS;
}

bool write_shell_size(const wchar_t *name, DWORD value) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, EXPLORER_KEY, name, REG_DWORD, &value, sizeof value) ==
           ERROR_SUCCESS;
}

// The browser opens at the size the shell stored: a small one is enlarged once a process, so that
// deep folder trees fit; a size that fits the work area is remembered for centring.
void settle_browser_size() {
    DWORD width = 0, height = 0;
    // Without both stored values nothing is changed or learned, and the browser opens where the
    // shell puts it.
    if (!read_shell_size(BROWSER_WIDTH, width) || !read_shell_size(BROWSER_HEIGHT, height)) return;
    int maxWidth = GetSystemMetrics(SM_CXMAXIMIZED), maxHeight = GetSystemMetrics(SM_CYMAXIMIZED);
    // With a maximised size of 2000 by 1000 the wanted size is 800 by 550. A stored 400 by 500 is
    // enlarged to that; a stored 900 by 500 is not, because both sides have to be smaller, and it
    // is remembered as it is.
    int wantWidth = static_cast<int>(0.4 * maxWidth), wantHeight = static_cast<int>(0.55 * maxHeight);
    if (!browser.settled && static_cast<int>(width) < wantWidth && static_cast<int>(height) < wantHeight) {
        // Set before the writes, so a failed write is not tried again in this process.
        browser.settled = true;
        if (write_shell_size(BROWSER_WIDTH, static_cast<DWORD>(wantWidth)) &&
            write_shell_size(BROWSER_HEIGHT, static_cast<DWORD>(wantHeight))) {
            browser.width = wantWidth;
            browser.height = wantHeight;
        }
    } else if (static_cast<int>(width) < maxWidth && static_cast<int>(height) < maxHeight) {
        // A size as large as the maximised window or larger is not taken over, and an earlier
        // remembered size stays.
        browser.width = static_cast<int>(width);
        browser.height = static_cast<int>(height);
        browser.settled = true;
    }
}

void set_edit_text(HWND dialog, const wchar_t *text) {
    if (HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr)) SetWindowTextW(edit, text);
}

// A folder the user has just made and renamed in the browser shows its new path in the edit box.
LRESULT CALLBACK browser_procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The shell passes two item lists in wParam, the old folder first and the renamed one second.
    // A null entry or a folder without a file system path leaves the edit box alone.
    if (message == WM_FOLDER_RENAMED && wParam != 0) {
        auto *items = reinterpret_cast<PIDLIST_ABSOLUTE *>(wParam);
        wchar_t path[MAX_PATH] = L"";
        if (items[1] != nullptr && SHGetPathFromIDListW(items[1], path)) set_edit_text(dialog, path);
    }
    // Every message goes on to the browser's own procedure, the rename notification included.
    return CallWindowProcW(browser.previousProcedure, dialog, message, wParam, lParam);
}

int CALLBACK browser_callback(HWND dialog, UINT message, LPARAM lParam, LPARAM) {
    switch (message) {
    case BFFM_INITIALIZED: {
        // The replaced procedure has to be kept, as browser_procedure passes all messages on to
        // it.
        browser.previousProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(browser_procedure)));
        // Half of the space left over on each axis: 800 by 550 on 2000 by 1000 gives the corner
        // 600, 225. An unknown size, still -1, skips the move.
        if (browser.width >= 0 && browser.height >= 0)
            SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXMAXIMIZED) - browser.width) / 2,
                         (GetSystemMetrics(SM_CYMAXIMIZED) - browser.height) / 2, 0, 0,
                         SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_NOZORDER);
        // Without a folder to start at, the browser keeps its own first selection (the desktop, which
        // can be chosen) rather than an unparsable empty path.
        if (!browser.initialPath.empty())
            SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE,
                         reinterpret_cast<LPARAM>(browser.initialPath.c_str()));
        set_edit_text(dialog, browser.initialPath.c_str());
        // A null item list with the recursive flag watches the whole shell namespace from the
        // desktop down, so a rename in any folder is reported.
        SHChangeNotifyEntry entry{nullptr, TRUE};
        browser.notification = SHChangeNotifyRegister(dialog, SHCNRF_ShellLevel, SHCNE_RENAMEFOLDER,
                                                      WM_FOLDER_RENAMED, 1, &entry);
        return 0;
    }
    case BFFM_SELCHANGED: {
        wchar_t path[MAX_PATH] = L"";
        // A failed lookup must leave an empty string, since the lines below use it both to disable
        // OK and to clear the edit box.
        if (!SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path)) path[0] = L'\0';
        // Virtual folders (no path) cannot be chosen.
        PostMessageW(dialog, BFFM_ENABLEOK, 0, path[0] != L'\0' ? 1 : 0);
        set_edit_text(dialog, path);
        return 0;
    }
    case BFFM_VALIDATEFAILEDW: {
        // Here lParam points to the text the user typed, which names no existing folder.
        std::string typed = gbk_from_wide(reinterpret_cast<const wchar_t *>(lParam));
        message_box_win32(dialog, missing_folder_message(typed).c_str(), path_message_caption(),
                          UI_ICON_ERROR, UI_BUTTONS_OK, false);
        if (HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr)) SetFocus(edit);
        return 1; // the browser stays open
    }
    default:
        return 0;
    }
}

} // namespace

bool browse_for_folder_win32(HWND owner, const char *title, std::string &path, bool allowNewFolders) {
    settle_browser_size();
    // Filled before the browser opens, because the callback reads it during initialisation.
    browser.initialPath = wide_path_from_gbk(path);
    std::wstring caption = wide_from_gbk(title != nullptr ? title : "");
    // The shell writes the chosen folder's display name here and expects room for MAX_PATH
    // characters; the result itself is read from the item list.
    wchar_t displayName[MAX_PATH] = L"";
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = caption.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_VALIDATE | BIF_NEWDIALOGSTYLE |
                   (allowNewFolders ? 0 : BIF_NONEWFOLDERBUTTON);
    info.lpfn = browser_callback;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    // Comes before the check for a cancelled dialog, so the registration ends either way. The
    // reset to 0 keeps a later call from ending it twice.
    if (browser.notification != 0) {
        SHChangeNotifyDeregister(browser.notification);
        browser.notification = 0;
    }
    if (chosen == nullptr) return false;
    wchar_t folder[MAX_PATH] = L"";
    bool hasPath = SHGetPathFromIDListW(chosen, folder) != FALSE;
    // The returned item list belongs to the caller and is freed before any further return.
    CoTaskMemFree(chosen);
    if (!hasPath) return false;
    std::string gbk = gbk_path_from_wide(folder);
    std::string refusal = folder_path_refusal(gbk);
    // The browser has closed by now, so a refused folder ends the call; path keeps its old value
    // whenever false is returned.
    if (!refusal.empty()) {
        message_box_win32(owner, refusal.c_str(), path_message_caption(), UI_ICON_ERROR, UI_BUTTONS_OK,
                          false);
        return false;
    }
    path = gbk;
    return true;
}

bool save_file_dialog_win32(HWND owner, const char *title, const char *filterName, const char *filterPattern,
                            const char *defaultExtension, std::string &path) {
    // The filter list: name, zero, pattern, zero, and a final zero.
    std::wstring filter;
    if (filterName != nullptr && filterName[0] != '\0' && filterPattern != nullptr) {
        // The zeros are appended as single characters and count towards the length. "Text" with
        // "*.txt" becomes Text, zero, *.txt, zero, and the line after the branches adds the
        // closing zero.
        filter = wide_from_gbk(filterName) + L'\0' + wide_from_gbk(filterPattern) + L'\0';
    } else {
        filter = std::wstring(L"所有文件 (*.*)") + L'\0' + L"*.*" + L'\0';
    }
    filter += L'\0';
    std::vector<wchar_t> file(4096, L'\0');
    std::wstring proposed = wide_path_from_gbk(path);
    // Copies at most 4095 characters and leaves the last zero of the buffer in place, so a longer
    // proposal is cut short but still terminated. The same buffer receives the chosen path.
    proposed.copy(file.data(), file.size() - 1);
    std::wstring caption = wide_from_gbk(title != nullptr ? title : "");
    std::wstring extension = wide_from_gbk(defaultExtension != nullptr ? defaultExtension : "");
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    dialog.lpstrDefExt = extension.c_str();
    // Cancelling, or a dialog that fails, leaves path as it was.
    if (!GetSaveFileNameW(&dialog)) return false;
    std::string gbk = gbk_path_from_wide(file.data());
    std::string refusal = save_path_refusal(gbk);
    if (!refusal.empty()) {
        message_box_win32(owner, refusal.c_str(), path_message_caption(), UI_ICON_ERROR, UI_BUTTONS_OK,
                          false);
        // Unlike a cancel, a refused name empties path, so callers must not count on the old value
        // after false.
        path.clear();
        return false;
    }
    path = gbk;
    return true;
}
