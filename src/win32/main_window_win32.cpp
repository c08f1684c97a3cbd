/*
 * Builds the main window from the control table and turns its messages into calls of the handlers
 * in links. Creating the window sends WM_CREATE, which makes the controls, the list columns and
 * the status bar before create returns. Afterwards handle_message sorts the incoming messages:
 * commands and notifications go to links, posted calls and list changes to the Ui. filter_message
 * sees keys earlier, from the message loop.
 */
#include "win32/main_window_win32.h"

#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "win32/resource_ids.h"
#include "win32/wide_text.h"
#include "win32/window_helpers.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// The panels inside the two group boxes pass their children's commands on to the main window, which
// handles them with its own.
LRESULT CALLBACK panel_procedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR mainWindow) {
    // A control reports to its direct parent, so without this the main window would never hear
    // from buttons and boxes that sit in a panel. The main window's answer is returned as the
    // panel's own.
    if (message == WM_COMMAND || message == WM_NOTIFY)
        return SendMessageW(reinterpret_cast<HWND>(mainWindow), message, wParam, lParam);
    return DefSubclassProc(panel, message, wParam, lParam);
}

} // namespace

bool MainWindowWin32::create(HINSTANCE instance) {
    // Kept before the window is made, because the controls are created inside CreateWindowExW and
    // need the instance.
    instance_ = instance;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(APP_ICON_LARGE));
    windowClass.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(APP_ICON_SMALL));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a brush when its index is raised by one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = MAIN_WINDOW_CLASS;
    // Registering the same class name again in this process fails, so a second call of create
    // returns false here.
    if (!RegisterClassExW(&windowClass)) return false;

    HMENU menuBar = CreateMenu();
    for (const MenuEntry &entry : main_menu())
        AppendMenuW(menuBar, MF_STRING, static_cast<UINT_PTR>(entry.id),
                    wide_from_gbk(entry.caption).c_str());

    // A fixed-size window: no sizing border, no maximise box.
    window_ = CreateWindowExW(
        0, MAIN_WINDOW_CLASS, L"Tamberlow", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
        CW_USEDEFAULT, CW_USEDEFAULT, MAIN_CLIENT_WIDTH, MAIN_CLIENT_HEIGHT, nullptr, menuBar, instance,
        this); // sized for its client area when shown
    return window_ != nullptr;
}

void MainWindowWin32::show(int showCommand) {
    // The status bar comes below the client area of the table.
    set_client_size(window_, MAIN_CLIENT_WIDTH, MAIN_CLIENT_HEIGHT, nullptr);
    // Centring needs the final outer size, so it follows the sizing.
    center_on_screen(window_);
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

LRESULT CALLBACK MainWindowWin32::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = window_object<MainWindowWin32>(window, message, lParam);
    // Messages that come before the object is tied to the window get the default handling.
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    // Set here and not only in create, since WM_CREATE is handled before CreateWindowExW has
    // returned the handle.
    self->window_ = window;
    return self->handle_message(message, wParam, lParam);
}

LRESULT MainWindowWin32::handle_message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The Ui gets its window before the controls are made, as add registers each one with it.
        ui_.attach(window_);
        create_controls();
        return 0;
    case WM_UI_CALL:
        win32_ui_run_call(lParam);
        return 0;
    case WM_LIST_CHANGES:
        ui_.list_apply_changes();
        return 0;
    case WM_COMMAND:
        command(wParam);
        return 0;
    case WM_NOTIFY:
        notify(*reinterpret_cast<const NMHDR *>(lParam));
        return 0;
    case WM_SIZE:
        // Minimising is left out, and status_ is null until the bar is built. The bar works out
        // its own place at the parent's lower edge when it gets WM_SIZE.
        if ((wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) && status_ != nullptr)
            SendMessageW(status_, WM_SIZE, wParam, lParam);
        return 0;
    case WM_CTLCOLORSTATIC: {
        // Both read-only boxes are painted white, like editable ones.
        HWND control = reinterpret_cast<HWND>(lParam);
        // Read-only edit boxes ask for their colours with WM_CTLCOLORSTATIC, as labels do, so the
        // two boxes are picked out by handle and the labels keep the default background.
        if (control == ui_.control(ID_LOG) || control == ui_.control(ID_DOWNLOAD_FOLDER))
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        break;
    }
    case WM_CLOSE:
        // The message never reaches DefWindowProcW, which would destroy the window. Closing is
        // left wholly to the handler, and while the close command is disabled the request is
        // dropped.
        if (ui_.close_command_enabled() && links.onClose) links.onClose();
        return 0;
    case WM_DESTROY:
        // Ends the message loop; the 0 becomes the loop's exit code.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindowWin32::command(WPARAM wParam) {
    // The low word is the control or menu id, the high word the notification. For id 5, a wParam
    // of 0x00000005 is a click, while 0x03000005 is EN_CHANGE (0x300). A menu entry has 0 in the
    // high word, the same as BN_CLICKED, so one test serves both.
    int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == ID_DOWNLOAD_FOLDER) {
        if (code == EN_CHANGE && links.onCommand) links.onCommand(id);
        return;
    }
    // Menu entries and button clicks; the edit boxes' other notifications are not commands.
    if (code == BN_CLICKED && links.onCommand) links.onCommand(id);
}

void MainWindowWin32::notify(const NMHDR &header) {
    if (header.idFrom != ID_ITEM_LIST) return;
    // Points at the chosen handler instead of copying it; whether one is set is checked once,
    // after the switch.
    const std::function<void()> *handler = nullptr;
    switch (header.code) {
    case LVN_ITEMCHANGED:
        handler = &links.onListChanged;
        break;
    case NM_RCLICK:
        handler = &links.onListContextMenu;
        break;
    case NM_DBLCLK:
        handler = &links.onListDoubleClick;
        break;
    case NM_CLICK:
        handler = &links.onListClick;
        break;
    default:
        return;
    }
    if (*handler) (*handler)();
}

bool MainWindowWin32::filter_message(const MSG &message) {
    HWND list = ui_.control(ID_ITEM_LIST);
    // TranslateMessage turns Ctrl+A into a WM_CHAR with code 1. It is addressed to the control
    // that has the focus, so comparing hwnd tells list and log apart. The result is false, so the
    // control still receives the character.
    if (message.message == WM_CHAR && message.wParam == 1) { // Ctrl+A
        if (message.hwnd == list && links.onListSelectAll) links.onListSelectAll();
        if (message.hwnd == ui_.control(ID_LOG)) SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
        return false;
    }
    // The handler's answer decides: true keeps the key from being dispatched, false lets the list
    // see it as well. With no handler set the key takes its normal way.
    if (message.message == WM_KEYDOWN && message.wParam == VK_DELETE && message.hwnd == list &&
        links.onListDeleteKey)
        return links.onListDeleteKey();
    return false;
}

namespace {

// The window class, extended style and style of a kind of control.
struct NativeClass {
    const wchar_t *name;
    DWORD exStyle;
    DWORD style;
};

// A kind without a case of its own gets the log pane's style after the switch, so a new kind needs
// a case here. WS_CHILD is added by add.
NativeClass native_class(ControlKind kind) {
    switch (kind) {
    case CONTROL_LIST:
        return {WC_LISTVIEWW, WS_EX_CLIENTEDGE, WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS};
    case CONTROL_BUTTON:
        return {L"BUTTON", 0, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON};
    case CONTROL_GROUP:
        return {L"BUTTON", 0, WS_VISIBLE | BS_GROUPBOX};
    case CONTROL_PANEL:
    case CONTROL_LABEL:
        return {L"STATIC", 0, WS_VISIBLE};
    case CONTROL_CHECK_BOX:
        return {L"BUTTON", 0, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX};
    case CONTROL_NUMBER_BOX:
        return {L"EDIT", WS_EX_CLIENTEDGE, WS_VISIBLE | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL};
    case CONTROL_PATH_BOX:
        return {L"EDIT", WS_EX_CLIENTEDGE, WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL};
    case CONTROL_PROGRESS:
        return {PROGRESS_CLASSW, 0, WS_VISIBLE};
    case CONTROL_LOG:
        break;
    }
    return {L"EDIT", WS_EX_CLIENTEDGE, WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL};
}

} // namespace

HWND MainWindowWin32::add(const MainControl &entry, HWND parent) {
    NativeClass native = native_class(entry.kind);
    DWORD style = native.style;
    // The control is still created and registered, so that it can be shown later by its id.
    if (entry.style & STYLE_HIDDEN) style &= ~static_cast<DWORD>(WS_VISIBLE); // shown during a task
    std::wstring caption = wide_from_gbk(entry.caption);
    // For a child window the menu argument carries the control id, which comes back in WM_COMMAND
    // and WM_NOTIFY.
    HWND control = CreateWindowExW(
        native.exStyle, native.name, caption.c_str(), WS_CHILD | style, entry.x, entry.y, entry.width,
        entry.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)), instance_, nullptr);
    // Entries with id 0 are not registered and cannot be looked up through the Ui.
    if (entry.id != 0) ui_.register_control(entry.id, control);
    if (entry.tip != nullptr) add_tooltip(control, entry.tip);
    return control;
}

void MainWindowWin32::create_controls() {
    std::vector<HWND> made;
    for (int at = 0; at < main_control_count(); at++) {
        const MainControl &entry = main_controls()[at];
        // The parent is an index into the table, negative for the main window itself. It has to
        // name an earlier entry: entry 5 with parent 2 finds made[2], but with parent 7 it would
        // read past the end of made.
        HWND parent = entry.parent >= 0 ? made[static_cast<size_t>(entry.parent)] : window_;
        HWND control = add(entry, parent);
        // Every entry is stored, whatever its kind, so that positions in made match those in the
        // table.
        made.push_back(control);
        switch (entry.kind) {
        case CONTROL_LIST:
            set_up_list(control);
            break;
        case CONTROL_PANEL:
            SetWindowSubclass(control, panel_procedure, 1, reinterpret_cast<DWORD_PTR>(window_));
            break;
        case CONTROL_NUMBER_BOX:
            SendMessageW(control, EM_LIMITTEXT, NUMBER_BOX_DIGITS, 0);
            break;
        case CONTROL_PROGRESS:
            ui_.register_progress(control);
            break;
        case CONTROL_LOG:
            SendMessageW(control, EM_LIMITTEXT, LOG_PANE_LIMIT, 0);
            break;
        default:
            break;
        }
    }
    build_status_bar();
    apply_ui_font(window_);
}

void MainWindowWin32::set_up_list(HWND list) {
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_LABELTIP);
    // A one-pixel image list makes every row as high as the table says.
    HIMAGELIST rowHeight = ImageList_Create(1, LIST_ROW_HEIGHT, ILC_COLOR, 1, 1);
    // The list view takes over the image list and destroys it along with itself, as
    // LVS_SHAREIMAGELISTS is not set.
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight));
    int i = 0;
    for (const ListColumn &entry : list_columns()) {
        std::wstring header = wide_from_gbk(entry.header);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = entry.centred ? LVCFMT_CENTER : LVCFMT_LEFT;
        column.cx = entry.width;
        column.pszText = header.data();
        // Position and subitem number are the same, so the table's order fixes the cell numbers:
        // the title is subitem 0 and the status text is written to subitem 1.
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        i++;
    }
    ui_.register_list(list);
}

void MainWindowWin32::build_status_bar() {
    // Made with no size, since the bar sizes itself on the WM_SIZE sent below. That message also
    // puts the minimum height into effect.
    status_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_, nullptr,
                              instance_, nullptr);
    SendMessageW(status_, SB_SETMINHEIGHT, STATUS_BAR_MIN_HEIGHT, 0);
    // These are right edges, not widths; -1 stretches the second part to the window's border.
    int parts[] = {STATUS_PART0_WIDTH, -1};
    SendMessageW(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendMessageW(status_, WM_SIZE, 0, 0);
    ui_.register_status(status_);
}
