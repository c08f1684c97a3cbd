#include "win32/main_window_win32.h"

#include "ui/control_ids.h"
#include "win32/resource_ids.h"
#include "win32/window_helpers.h"

#include <commctrl.h>

namespace {

// The client area above the progress bar's row, as the window is laid out; the progress bar's height
// and the status bar below it come on top.
constexpr int CLIENT_WIDTH = 750;
constexpr int CLIENT_HEIGHT = 620;
constexpr int PROGRESS_HEIGHT = 21;

// The panels inside the two group boxes pass their children's commands on to the main window, which
// handles them with its own.
LRESULT CALLBACK panel_procedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR mainWindow) {
    if (message == WM_COMMAND || message == WM_NOTIFY)
        return SendMessageW(reinterpret_cast<HWND>(mainWindow), message, wParam, lParam);
    return DefSubclassProc(panel, message, wParam, lParam);
}

} // namespace

bool MainWindowWin32::create(HINSTANCE instance) {
    instance_ = instance;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(APP_ICON_LARGE));
    windowClass.hIconSm = LoadIconW(instance, MAKEINTRESOURCEW(APP_ICON_SMALL));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = MAIN_WINDOW_CLASS;
    if (!RegisterClassExW(&windowClass)) return false;

    HMENU menuBar = CreateMenu();
    const struct {
        int id;
        const wchar_t *text;
    } entries[] = {{CMD_SHORTCUT, L"快捷方式"},
                   {CMD_ABOUT, L"关于软件"},
                   {CMD_HOME_PAGE, L"官方网站"},
                   {CMD_HELP_PAGE, L"使用帮助"}};
    for (const auto &entry : entries)
        AppendMenuW(menuBar, MF_STRING, static_cast<UINT_PTR>(entry.id), entry.text);

    // A fixed-size window: no sizing border, no maximise box.
    window_ = CreateWindowExW(0, MAIN_WINDOW_CLASS, L"Tamberlow",
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                              CW_USEDEFAULT, 750, 705, nullptr, menuBar, instance, this);
    return window_ != nullptr;
}

void MainWindowWin32::show(int showCommand) {
    set_client_size(window_, CLIENT_WIDTH, CLIENT_HEIGHT + PROGRESS_HEIGHT, nullptr);
    center_on_screen(window_);
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

LRESULT CALLBACK MainWindowWin32::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *self = window_object<MainWindowWin32>(window, message, lParam);
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    self->window_ = window;
    return self->handle_message(message, wParam, lParam);
}

LRESULT MainWindowWin32::handle_message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        ui_.attach(window_);
        create_controls();
        return 0;
    case WM_UI_CALL:
        win32_ui_run_call(lParam);
        return 0;
    case WM_COMMAND:
        command(wParam);
        return 0;
    case WM_NOTIFY:
        notify(*reinterpret_cast<const NMHDR *>(lParam));
        return 0;
    case WM_SIZE:
        if ((wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) && status_ != nullptr)
            SendMessageW(status_, WM_SIZE, wParam, lParam);
        return 0;
    case WM_CTLCOLORSTATIC: {
        // Both read-only boxes are painted white, like editable ones.
        HWND control = reinterpret_cast<HWND>(lParam);
        if (control == ui_.control(ID_LOG) || control == ui_.control(ID_DOWNLOAD_FOLDER))
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        break;
    }
    case WM_CLOSE:
        if (ui_.close_command_enabled() && onClose) onClose();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindowWin32::command(WPARAM wParam) {
    int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == ID_DOWNLOAD_FOLDER) {
        if (code == EN_CHANGE && onCommand) onCommand(id);
        return;
    }
    // Menu entries and button clicks; the edit boxes' other notifications are not commands.
    if (code == BN_CLICKED && onCommand) onCommand(id);
}

void MainWindowWin32::notify(const NMHDR &header) {
    if (header.idFrom != ID_ITEM_LIST) return;
    const std::function<void()> *handler = nullptr;
    switch (header.code) {
    case LVN_ITEMCHANGED:
        handler = &onListChanged;
        break;
    case NM_RCLICK:
        handler = &onListContextMenu;
        break;
    case NM_DBLCLK:
        handler = &onListDoubleClick;
        break;
    case NM_CLICK:
        handler = &onListClick;
        break;
    default:
        return;
    }
    if (*handler) (*handler)();
}

bool MainWindowWin32::filter_message(const MSG &message) {
    HWND list = ui_.control(ID_ITEM_LIST);
    if (message.message == WM_CHAR && message.wParam == 1) { // Ctrl+A
        if (message.hwnd == list && onListSelectAll) onListSelectAll();
        if (message.hwnd == ui_.control(ID_LOG)) SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
        return false;
    }
    if (message.message == WM_KEYDOWN && message.wParam == VK_DELETE && message.hwnd == list &&
        onListDeleteKey)
        return onListDeleteKey();
    return false;
}

HWND MainWindowWin32::add(int id, DWORD exStyle, const wchar_t *windowClass, const wchar_t *text, DWORD style,
                          HWND parent, int x, int y, int width, int height) {
    HWND control = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | style, x, y, width, height, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    if (id != 0) ui_.register_control(id, control);
    return control;
}

void MainWindowWin32::create_controls() {
    build_list();
    build_choices();
    build_task_controls();
    apply_ui_font(window_);
}

void MainWindowWin32::build_list() {
    HWND list = add(ID_ITEM_LIST, WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                    WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, window_, 6, 10, 598, 264);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_LABELTIP);
    // A one-pixel image list makes every row 19 pixels high.
    HIMAGELIST rowHeight = ImageList_Create(1, 19, ILC_COLOR, 1, 1);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeight));
    const struct {
        const wchar_t *header;
        int width, format;
    } columns[] = {{L"宝贝名称", 489, LVCFMT_LEFT}, {L"状态", 68, LVCFMT_CENTER}};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = columns[i].format;
        column.cx = columns[i].width;
        column.pszText = const_cast<wchar_t *>(columns[i].header);
        column.iSubItem = i;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    ui_.register_list(list);

    const struct {
        int id, y;
        const wchar_t *caption;
    } buttons[] = {{ID_ADD_ITEM, 10, L"添加宝贝"},
                   {ID_SELECT_ALL, 109, L"全选"},
                   {ID_INVERT_SELECTION, 144, L"反选"},
                   {ID_DELETE_SELECTED, 179, L"删除选中的宝贝"},
                   {ID_EXPORT_ADDRESSES, 214, L"导出宝贝地址"},
                   {ID_CLEANUP, 249, L"清空宝贝"}};
    for (const auto &b : buttons)
        add(b.id, 0, L"BUTTON", b.caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, window_, 610, b.y, 130,
            25);
}

void MainWindowWin32::build_choices() {
    constexpr DWORD CHECK = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
    HWND download =
        add(ID_DOWNLOAD_GROUP, 0, L"BUTTON", L"下载", WS_VISIBLE | BS_GROUPBOX, window_, 6, 287, 598, 56);
    HWND downloadPanel = add(0, 0, L"STATIC", L"", WS_VISIBLE, download, 10, 15, 578, 28);
    SetWindowSubclass(downloadPanel, panel_procedure, 1, reinterpret_cast<DWORD_PTR>(window_));
    add(ID_CHECK_MAIN, 0, L"BUTTON", L"宝贝主图", CHECK, downloadPanel, 30, 11, 73, 17);
    add(ID_CHECK_COLOUR, 0, L"BUTTON", L"颜色分类图", CHECK, downloadPanel, 168, 11, 85, 17);
    add(ID_CHECK_DESC, 0, L"BUTTON", L"宝贝描述图", CHECK, downloadPanel, 315, 11, 85, 17);
    HWND address =
        add(ID_CHECK_ADDRESS_FILE, 0, L"BUTTON", L"保存宝贝地址", CHECK, downloadPanel, 463, 11, 116, 17);
    add_tooltip(address, "每个宝贝网址保存到对应文件夹里的【宝贝地址.txt】文件");

    HWND filter =
        add(ID_FILTER_GROUP, 0, L"BUTTON", L"过滤", WS_VISIBLE | BS_GROUPBOX, window_, 6, 356, 734, 56);
    HWND filterPanel = add(0, 0, L"STATIC", L"", WS_VISIBLE, filter, 10, 15, 714, 28);
    SetWindowSubclass(filterPanel, panel_procedure, 1, reinterpret_cast<DWORD_PTR>(window_));
    add(ID_CHECK_FILTER, 0, L"BUTTON", L"过滤宝贝描述图片尺寸小于：", CHECK, filterPanel, 30, 7, 171, 17);
    constexpr DWORD SIZE_BOX = WS_VISIBLE | WS_TABSTOP | ES_NUMBER | ES_RIGHT | ES_AUTOHSCROLL;
    for (int id : {ID_MIN_WIDTH, ID_MIN_HEIGHT}) {
        HWND box = add(id, WS_EX_CLIENTEDGE, L"EDIT", L"200", SIZE_BOX, filterPanel,
                       id == ID_MIN_WIDTH ? 206 : 256, 7, 33, 20);
        SendMessageW(box, EM_LIMITTEXT, 4, 0);
    }
    add(0, 0, L"STATIC", L"x", WS_VISIBLE, filterPanel, 245, 9, 12, 17);
    add(0, 0, L"STATIC", L"像素", WS_VISIBLE, filterPanel, 294, 11, 24, 17);

    add(0, 0, L"STATIC", L"图片下载到：", WS_VISIBLE, window_, 7, 430, 75, 17);
    add(ID_DOWNLOAD_FOLDER, WS_EX_CLIENTEDGE, L"EDIT", L"", WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL,
        window_, 82, 426, 522, 20);
    add(ID_CHOOSE_FOLDER, 0, L"BUTTON", L"选择", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, window_, 610, 423,
        62, 25);
    add(ID_OPEN_FOLDER, 0, L"BUTTON", L"打开", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, window_, 678, 423, 62,
        25);
}

void MainWindowWin32::build_task_controls() {
    constexpr DWORD BUTTON = WS_TABSTOP | BS_PUSHBUTTON;
    add(ID_START, 0, L"BUTTON", L"开始下载", WS_VISIBLE | BUTTON, window_, 610, 292, 130, 51);
    add(ID_PAUSE, 0, L"BUTTON", L"暂停", BUTTON, window_, 610, 292, 62, 51); // shown during a task
    add(ID_STOP, 0, L"BUTTON", L"停止", BUTTON, window_, 678, 292, 62, 51);
    ui_.register_progress(add(0, 0, PROGRESS_CLASSW, L"", WS_VISIBLE, window_, 6, 460, 733, 21));
    HWND log =
        add(ID_LOG, WS_EX_CLIENTEDGE, L"EDIT", L"",
            WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, window_, 6, 492, 733, 140);
    SendMessageW(log, EM_LIMITTEXT, 131072, 0);

    status_ = add(0, 0, STATUSCLASSNAMEW, L"", WS_VISIBLE, window_, 0, 0, 0, 0);
    SendMessageW(status_, SB_SETMINHEIGHT, 19, 0);
    int parts[] = {160, -1};
    SendMessageW(status_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendMessageW(status_, WM_SIZE, 0, 0);
    ui_.register_status(status_);
}
