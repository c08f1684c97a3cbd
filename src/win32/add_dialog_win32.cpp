#include "win32/add_dialog_win32.h"

#include "commands/add_by_data.h"
#include "ui/control_ids.h"
#include "win32/win32_ui.h"
#include "win32/window_helpers.h"

#include <commctrl.h>

namespace {

constexpr int CLIENT_WIDTH = 549;
constexpr int CLIENT_HEIGHT = 258;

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
        if (modal_.showing) return;
        add_by_data_reset(ui_);
    }
    run_modal_window(modal_);
}

bool AddDialogWin32::create() {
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
    HWND window = CreateWindowExW(0, ADD_DIALOG_CLASS, L"添加宝贝", WS_DLGFRAME | WS_SYSMENU, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 549, 286, modal_.owner, nullptr, instance_, this);
    if (window == nullptr) return false;
    set_client_size(window, CLIENT_WIDTH, CLIENT_HEIGHT, nullptr);
    center_on_screen(window);
    SetFocus(field_);
    return true;
}

void AddDialogWin32::create_controls(HWND window) {
    auto add = [&](DWORD exStyle, const wchar_t *windowClass, const wchar_t *text, DWORD style, int x, int y,
                   int width, int height) {
        return CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                               window, nullptr, instance_, nullptr);
    };
    add(0, L"STATIC", L"输入宝贝图片的相关数据，可一次粘贴多个宝贝（用空行隔开）：", 0, 14, 15, 370, 17);
    link_ = add(0, WC_LINK, L"<a>--> 获取宝贝图片相关数据</a> ", 0, 386, 15, 168, 21);
    field_ = add(WS_EX_CLIENTEDGE, L"EDIT", L"", ES_MULTILINE | WS_VSCROLL, 14, 44, 518, 156);
    // No limit but the system's (0): a paste of thousands of blocks goes in whole.
    SendMessageW(field_, EM_LIMITTEXT, 0, 0);
    HWND check = add(0, L"BUTTON", L"验证宝贝详情细节图数量", BS_AUTOCHECKBOX, 14, 221, 168, 21);
    addButton_ = add(0, L"BUTTON", L"添加到宝贝列表", BS_PUSHBUTTON, 396, 218, 138, 25);
    apply_ui_font(window);
    ui_.register_control(ID_ADD_DATA_FIELD, field_);
    ui_.register_control(ID_ADD_CHECK_DESC_COUNT, check);
    ui_.register_control(ID_ADD_BUTTON, addButton_);
    modal_.selectOnClick = {field_};
}

LRESULT CALLBACK AddDialogWin32::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = window_object<AddDialogWin32>(window, message, lParam);
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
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
        modal_window_close(modal_);
        return 0;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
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
