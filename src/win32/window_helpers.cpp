/*
 * Helpers for sizing and centring windows, giving controls a common font and tooltips, and
 * starting the browser or file manager. Both browser functions check and quote their address, then
 * meet in launch_browser, which looks up the program associated with an HTML file and starts it
 * through browserLauncher. That launcher is one variable for the whole process, replaceable with
 * set_browser_launcher. Launch failures are not reported to the caller.
 */
#include "win32/window_helpers.h"

#include "app/program_folder.h"
#include "net/web_address.h"
#include "ui/ui_metrics.h"
#include "win32/wide_text.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cwctype>
#include <string>

BOOL set_client_size(HWND window, int width, int height, HWND extra) {
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // SetWindowPos takes the outer size, so the borders are measured as outer minus client: 816
    // outside and 800 inside give 16, and a wanted width of 640 becomes 656.
    int frameWidth = (outer.right - outer.left) - (client.right - client.left);
    int frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    int extraHeight = 0;
    if (extra != nullptr) {
        RECT extraRect;
        GetWindowRect(extra, &extraRect);
        extraHeight = extraRect.bottom - extraRect.top;
    }
    int menuHeight = GetMenu(window) != nullptr ? GetSystemMetrics(SM_CYMENU) : 0;
    return SetWindowPos(window, nullptr, 0, 0, width + frameWidth,
                        height + frameHeight + menuHeight + extraHeight, SWP_NOZORDER | SWP_NOMOVE);
}

// Works from the window's present size, so set the size before calling this.
BOOL center_on_screen(HWND window) {
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    UiPoint at = centred_window_position(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYMAXIMIZED),
                                         outer.right - outer.left, outer.bottom - outer.top,
                                         client.right - client.left, client.bottom - client.top);
    return SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

HFONT shared_ui_font() {
    // Made on the first call and kept for the life of the process. Every control shares this
    // handle, so no caller may delete it.
    static HFONT font = [] {
        LOGFONTW logical{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logical, &logical);
        wcscpy_s(logical.lfFaceName, LF_FACESIZE, L"宋体");
        logical.lfWeight = FW_NORMAL;
        HDC screen = GetDC(GetDesktopWindow());
        int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(GetDesktopWindow(), screen);
        logical.lfHeight = ui_font_height(logical.lfHeight, dpi);
        return CreateFontIndirectW(&logical);
    }();
    return font;
}

void apply_ui_font(HWND parent) {
    // Reaches nested children as well, but only those that exist now; a control created later
    // needs its own WM_SETFONT.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM) -> BOOL {
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(shared_ui_font()), TRUE);
            return TRUE;
        },
        0);
}

HWND add_tooltip(HWND control, const char *text) {
    if (control == nullptr || text == nullptr) return nullptr;
    HWND parent = GetParent(control);
    HWND tip =
        CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (tip == nullptr) return nullptr;
    std::wstring wide = wide_from_gbk(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND says that uId is a window handle, not a number. TTF_SUBCLASS lets the tooltip
    // watch the control's mouse messages itself, so the parent need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return tip;
}

namespace {

bool ends_with_nocase(const std::wstring &text, const wchar_t *end) {
    size_t length = wcslen(end);
    if (text.size() < length) return false;
    // Compares only the tail, ignoring case: in "C:\Windows\System32\OpenWith.exe", 32 characters
    // long, the last 12 are compared from offset 20. The length check above keeps that offset from
    // going below zero.
    return _wcsicmp(text.c_str() + text.size() - length, end) == 0;
}

bool launched(HINSTANCE result) {
    // ShellExecuteW and FindExecutableW return a number dressed as a handle: above 32 means
    // success, the rest are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// The probe file whose associated program is the web browser: temp.html beside the executable (the
// current folder when the executable's folder is unknown). It is made empty when missing.
std::wstring browser_probe_file() {
    static const std::wstring probe = [] {
        std::string folder = program_folder();
        std::wstring wide = wide_path_from_gbk(folder == "." ? std::string() : folder);
        return wide.empty() ? std::wstring(L"temp.html") : wide + L"\\temp.html";
    }();
    // The path is worked out once, but the file is checked on each call because FindExecutableW
    // needs it to exist. OPEN_ALWAYS leaves the contents of an existing file alone.
    HANDLE file = CreateFileW(probe.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return probe;
}

} // namespace

namespace {

bool shell_launch(const wchar_t *program, const wchar_t *parameters) {
    return launched(ShellExecuteW(nullptr, L"open", program, parameters, nullptr, SW_SHOW));
}

BrowserLauncher browserLauncher = shell_launch;

} // namespace

// An empty result means the address was refused; open_in_browser then starts nothing.
std::wstring browser_parameters(const char *address) {
    std::string normal;
    if (!web_address_normalise(address, normal)) return std::wstring();
    // The normal form holds no quote, space or backslash, so the quotes keep it one argument.
    return L"\"" + std::wstring(normal.begin(), normal.end()) + L"\"";
}

void set_browser_launcher(BrowserLauncher launcher) {
    // Null puts the real shell launch back.
    browserLauncher = launcher != nullptr ? launcher : shell_launch;
}

namespace {

void launch_browser(const std::wstring &parameters) {
    // FindExecutableW is given no buffer size and expects room for MAX_PATH characters.
    wchar_t browser[MAX_PATH] = L"";
    std::wstring probe = browser_probe_file();
    // Falls through to iexplore.exe in three cases: no associated program, the "Open with" chooser
    // in place of a browser, or a launch that fails.
    if (launched(FindExecutableW(probe.c_str(), nullptr, browser)) &&
        !ends_with_nocase(browser, L"OpenWith.exe") && browserLauncher(browser, parameters.c_str()))
        return;
    browserLauncher(L"iexplore.exe", parameters.c_str());
}

} // namespace

void open_in_browser(const char *address) {
    std::wstring parameters = browser_parameters(address);
    if (!parameters.empty()) launch_browser(parameters);
}

// The address does not go through browser_parameters, so it reaches the browser as written; null
// or empty opens nothing.
void open_program_page_in_browser(const char *address) {
    std::wstring page = wide_from_gbk(address != nullptr ? address : "");
    // The program's addresses are percent-encoded: a quote in one would be a fault, never passed on.
    if (page.empty() || page.find(L'"') != std::wstring::npos) return;
    launch_browser(L"\"" + page + L"\"");
}

void open_in_file_manager(const char *folder) {
    // The conversion to backslashes matters here, since explorer.exe reads "/" as the start of a
    // switch.
    std::wstring wide = wide_path_from_gbk(folder != nullptr ? folder : "");
    ShellExecuteW(nullptr, L"open", L"explorer.exe", wide.c_str(), nullptr, SW_SHOWNORMAL);
}
