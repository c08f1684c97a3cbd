// What the program's windows share: sizing by the client area, centring, the one UI font and its DPI
// rule, the tooltip of a control, and opening an address in the user's web browser. Every window is
// built without dialog resources, its controls at fixed pixel positions, so these keep them readable.
#pragma once

#include <windows.h>

#include <string>

// Sets the window's outer size so that its client area is width x height: the frame's share, the
// menu bar's height when the window has a menu, and the height of extra (a status bar), when given,
// are added. The window keeps its place.
BOOL set_client_size(HWND window, int width, int height, HWND extra);

// Moves the window so that its client area is centred: across the whole screen's width and the
// height of a maximised window (the work area).
BOOL center_on_screen(HWND window);

// The shared UI font: the system GUI font's metrics with the face 宋体 and normal weight, its height
// kept at the pixel size it has at 96 DPI. Made at the first call, never released.
HFONT shared_ui_font();

// Gives every child window of parent (at any depth) the shared UI font.
void apply_ui_font(HWND parent);

// A tooltip that shows text (GBK) over control while the pointer rests on it; null when it cannot be
// made.
HWND add_tooltip(HWND control, const char *text);

// The command-line parameters a browser is started with for address (GBK): the address's normal form
// (net/web_address.h) in double quotes, one argument that no browser reads as a switch; empty when
// address is not a plain http(s) address, which is then never opened.
std::wstring browser_parameters(const char *address);

// Starts program with parameters; true when it started. The shell by default; tests put in their own
// to see what would be started.
using BrowserLauncher = bool (*)(const wchar_t *program, const wchar_t *parameters);
void set_browser_launcher(BrowserLauncher launcher);

// Opens address (GBK) in the browser that opens web pages on this system (Internet Explorer when none
// is known), giving it browser_parameters(address) and nothing else; the address itself is never
// handed to the shell to open, so no other scheme, file or share can be reached through it. Silent when
// the address is not a plain http(s) address or nothing can be started.
void open_in_browser(const char *address);

// Opens one of the program's own pages (GBK; an address that site_address made, which may be a file:
// address of the site shipped beside the program) in the same browser, in double quotes as one
// argument. Only the program's own addresses come here; addresses from outside go to open_in_browser.
void open_program_page_in_browser(const char *address);

// Opens a folder (GBK) in the file manager.
void open_in_file_manager(const char *folder);

// The object behind a window that was created with it as its creation parameter: kept with the
// window at WM_NCCREATE, found again for every later message; null for messages before that.
template <class T> T *window_object(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto *object = static_cast<T *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
        return object;
    }
    return reinterpret_cast<T *>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
