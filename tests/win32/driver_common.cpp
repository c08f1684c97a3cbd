#include "driver_common.h"

#include "ui/control_ids.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>

int driver_failures = 0;

void check(bool held, const char *what) {
    if (!held) {
        ++driver_failures;
        printf("window_driver: FAILED: %s\n", what);
    }
}

// Whether the window's text is expected (compared in a buffer: GCC 12 warns falsely about
// std::wstring temporaries made from these literals).
// A control's text as its own process holds it (GetWindowTextW does not ask another process).
std::wstring text_of(HWND window) {
    wchar_t buffer[512] = L"";
    if (window != nullptr)
        SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                            nullptr);
    return buffer;
}

bool text_is(HWND window, const wchar_t *expected) {
    return text_of(window) == expected;
}

HWND descendant(HWND parent, int id) {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            if (GetDlgCtrlID(child) != s->id) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND child_with_text(HWND parent, const wchar_t *text) {
    HWND child = nullptr;
    while ((child = FindWindowExW(parent, child, nullptr, nullptr)) != nullptr)
        if (text_is(child, text)) return child;
    return nullptr;
}

// A control's rectangle in its parent's client coordinates.
RECT place_of(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

void check_place(HWND control, int x, int y, int width, int height, const char *what) {
    if (control == nullptr) {
        check(false, what);
        return;
    }
    RECT rect = place_of(control);
    bool held = rect.left == x && rect.top == y && rect.right - rect.left == width &&
                rect.bottom - rect.top == height;
    if (!held)
        printf("window_driver: %s is at %ld,%ld %ldx%ld, not %d,%d %dx%d\n", what, rect.left, rect.top,
               rect.right - rect.left, rect.bottom - rect.top, x, y, width, height);
    check(held, what);
}

// The window's client area is centred across the screen's width (the frame does not count).
void check_centred(HWND window, const char *what) {
    RECT client;
    GetClientRect(window, &client);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    int expected = (GetSystemMetrics(SM_CXSCREEN) - client.right) / 2;
    if (corner.x != expected) printf("window_driver: client area at x=%ld, not %d\n", corner.x, expected);
    check(corner.x == expected, what);
}

void click(HWND owner, HWND button) {
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

// A visible dialog-class window (a message box, the folder browser, the save dialog) owned by owner.
HWND owned_dialog(HWND owner) {
    struct Search {
        HWND owner, found;
    } search{owner, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            wchar_t name[16] = L"";
            GetClassNameW(window, name, 16);
            if (wcscmp(name, L"#32770") != 0 || GetWindow(window, GW_OWNER) != s->owner ||
                !IsWindowVisible(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND wait_owned_dialog(HWND owner, const char *what) {
    HWND dialog = nullptr;
    if (!wait_for([&] { return (dialog = owned_dialog(owner)) != nullptr; }, 20)) check(false, what);
    return dialog;
}

std::wstring message_text(HWND box) {
    return whole_text(GetDlgItem(box, 0xFFFF));
}

// The text of a message box starts with start.
bool message_starts_with(HWND box, const wchar_t *start) {
    return message_text(box).compare(0, wcslen(start), start) == 0;
}

void set_text(HWND control, const wchar_t *text) {
    SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
}

std::wstring whole_text(HWND control) {
    LRESULT length = 0;
    SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000,
                        reinterpret_cast<PDWORD_PTR>(&length));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    text.resize(copied < text.size() ? copied : 0); // the units before the closing zero
    return text;
}

std::wstring list_cell(HWND list, int row, int column) {
    DWORD id = 0;
    GetWindowThreadProcessId(list, &id);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (process == nullptr) return L"";
    // One block in the list's process: the request, then the buffer the list copies the text into.
    constexpr int units = 256;
    char *remote =
        static_cast<char *>(VirtualAllocEx(process, nullptr, sizeof(LVITEMW) + units * sizeof(wchar_t),
                                           MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    wchar_t text[units] = L"";
    if (remote != nullptr) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = reinterpret_cast<wchar_t *>(remote + sizeof(LVITEMW));
        item.cchTextMax = units;
        if (WriteProcessMemory(process, remote, &item, sizeof item, nullptr) &&
            SendMessageTimeoutW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000, nullptr) != 0)
            ReadProcessMemory(process, item.pszText, text, (units - 1) * sizeof(wchar_t), nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return text;
}

// The message box of that caption whose text starts with start, owned by the main window.
HWND wait_message(HWND main, const wchar_t *caption, const wchar_t *start, int seconds) {
    HWND box = nullptr;
    wait_for(
        [&] {
            box = owned_dialog(main);
            return box != nullptr && text_is(box, caption) && message_starts_with(box, start);
        },
        seconds);
    return box != nullptr && text_is(box, caption) && message_starts_with(box, start) ? box : nullptr;
}

void answer(HWND box, int button, const char *what) {
    click(box, GetDlgItem(box, button));
    check(wait_for([&] { return !IsWindow(box); }, 10), what);
}

// Clicks 添加宝贝 and waits for the dialog; null when it did not show.
HWND open_add_dialog(HWND main) {
    click(main, descendant(main, ID_ADD_ITEM));
    HWND dialog = nullptr;
    if (!wait_for(
            [&] {
                dialog = FindWindowW(L"Add_Duvari_Images_URL", nullptr);
                return dialog != nullptr && IsWindowVisible(dialog);
            },
            20)) {
        check(false, "the add dialog opened");
        return nullptr;
    }
    return dialog;
}

// The picture files under folder and its subfolders (a picture in flight is a temporary file of
// another name until it is complete).
int picture_count(const std::wstring &folder) {
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            count += picture_count(folder + L"\\" + name);
            continue;
        }
        size_t dot = name.rfind(L'.');
        std::wstring ext = dot == std::wstring::npos ? L"" : name.substr(dot);
        if (_wcsicmp(ext.c_str(), L".jpg") == 0 || _wcsicmp(ext.c_str(), L".png") == 0 ||
            _wcsicmp(ext.c_str(), L".gif") == 0)
            ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

std::wstring read_utf8_file(const std::wstring &path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string utf8 = bytes.str();
    std::wstring text;
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    text.resize(static_cast<size_t>(units));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), units);
    return text;
}
