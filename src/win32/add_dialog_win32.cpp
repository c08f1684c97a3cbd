/*
 * Builds the add dialog from the shared control table and turns its window messages into calls on
 * the core's add_by_data functions. The first open_modal registers the class and creates the
 * window, whose WM_CREATE makes the controls and resets them; later openings find the window still
 * there and reset it themselves. Messages reach the object through the pointer handed to
 * CreateWindowExW, and modal_ carries the owner, the handle and the showing state between the
 * opening, closing and modal-loop code.
 */
#include "win32/add_dialog_win32.h"

#include "commands/add_by_data.h"
#include "ui/add_dialog_layout.h"
#include "ui/control_ids.h"
#include "win32/wide_text.h"
#include "win32/win32_ui.h"
#include "win32/window_helpers.h"

#include <commctrl.h>

#include <string>

namespace {

// text owns its characters because a link's markup is put together at run time; name points at
// string literals and needs no owner.
struct NativeControl {
    const wchar_t *name;
    DWORD exStyle;
    DWORD style;
    std::wstring text;
};

// The window class, styles and text of a control of the dialog's table.
NativeControl native_control(const AddDialogControl &entry) {
    std::wstring caption = wide_from_gbk(entry.caption);
    switch (entry.kind) {
    case ADD_CONTROL_LABEL:
        break;
    case ADD_CONTROL_LINK:
        return {WC_LINK, 0, 0, L"<a>" + caption + L"</a> "};
    case ADD_CONTROL_FIELD:
        return {L"EDIT", WS_EX_CLIENTEDGE, ES_MULTILINE | WS_VSCROLL, caption};
    case ADD_CONTROL_CHECK:
        return {L"BUTTON", 0, BS_AUTOCHECKBOX, caption};
    case ADD_CONTROL_BUTTON:
        return {L"BUTTON", 0, BS_PUSHBUTTON, caption};
    }
    // Labels break out of the switch to here, and so would a kind that the switch does not list.
    return {L"STATIC", 0, 0, caption};
}

} // namespace

AddDialogWin32::AddDialogWin32(HINSTANCE instance, HWND owner, HICON icon, Win32Ui &ui)
    : instance_(instance), icon_(icon), ui_(ui) {
    modal_.owner = owner;
    ui_.register_dialog(UI_ADD_DIALOG, &modal_);
}

void AddDialogWin32::open_modal() {
    if (modal_.dialog == nullptr) {
        if (!create()) return;
    } else {
        // A second request while the dialog shows must not reach the reset, which would disturb
        // what is being entered.
        if (modal_.showing) return;
        add_by_data_reset(ui_);
    }
    run_modal_window(modal_);
}

bool AddDialogWin32::create() {
    // The class is registered once per process. The flag is set only on success, so a failed
    // registration is tried again at the next opening, while a failed window creation does not
    // register the class twice.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance_;
        windowClass.hIcon = icon_;
        windowClass.hIconSm = icon_;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = ADD_DIALOG_CLASS;
        if (!RegisterClassExW(&windowClass)) return false;
        registered = true;
    }
    // WM_CREATE is handled inside this call, so on success the controls exist and field_ is set by
    // the time SetFocus uses it below.
    HWND window = CreateWindowExW(0, ADD_DIALOG_CLASS, wide_from_gbk(add_dialog_title()).c_str(),
                                  WS_DLGFRAME | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT, ADD_DIALOG_WIDTH,
                                  ADD_DIALOG_HEIGHT, modal_.owner, nullptr, instance_, this);
    if (window == nullptr) return false;
    // CreateWindowExW took the two constants as the outer size; the controls are placed in client
    // coordinates, so the client area is now given that size. Centring comes after, as it depends
    // on the final size.
    set_client_size(window, ADD_DIALOG_WIDTH, ADD_DIALOG_HEIGHT, nullptr);
    center_on_screen(window);
    SetFocus(field_);
    return true;
}

void AddDialogWin32::create_controls(HWND window) {
    for (const AddDialogControl &entry : add_dialog_controls()) {
        NativeControl native = native_control(entry);
        HWND control = CreateWindowExW(native.exStyle, native.name, native.text.c_str(),
                                       WS_CHILD | WS_VISIBLE | native.style, entry.x, entry.y, entry.width,
                                       entry.height, window, nullptr, instance_, nullptr);
        if (entry.id != 0) ui_.register_control(entry.id, control);
        if (entry.kind == ADD_CONTROL_LINK) link_ = control;
        if (entry.kind == ADD_CONTROL_FIELD) field_ = control;
        if (entry.kind == ADD_CONTROL_BUTTON) addButton_ = control;
    }
    // No limit but the system's (0): a paste of thousands of blocks goes in whole.
    SendMessageW(field_, EM_LIMITTEXT, 0, 0);
    apply_ui_font(window);
    modal_.selectOnClick = {field_};
}

LRESULT CALLBACK AddDialogWin32::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = window_object<AddDialogWin32>(window, message, lParam);
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // Stored on each message, so the handle is already there while WM_CREATE runs, before
    // CreateWindowExW has returned it.
    self->modal_.dialog = window;
    return self->handle_message(window, message, wParam, lParam);
}

LRESULT AddDialogWin32::handle_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        create_controls(window);
        add_by_data_reset(ui_);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(field_);
        return 0;
    case WM_CLOSE:
        // Not passed to DefWindowProcW, which would destroy the window that the next opening
        // reuses.
        modal_window_close(modal_);
        return 0;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        // A mouse click and the Enter key arrive as different codes. lParam is read as NMLINK only
        // once sender and code match, since other notifications carry other structures; link 0 is
        // the single anchor in the text.
        if (header->hwndFrom == link_ && (header->code == NM_CLICK || header->code == NM_RETURN) &&
            reinterpret_cast<const NMLINK *>(lParam)->item.iLink == 0)
            add_by_data_open_data_page(ui_);
        return 0;
    }
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == addButton_ && HIWORD(wParam) == BN_CLICKED)
            add_by_data_add(ui_);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
