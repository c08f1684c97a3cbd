/*
 * Shows an already made dialog over its disabled owner and dispatches the thread's messages until
 * the showing flag is cleared, which modal_window_close does from a message handler or the Escape
 * check.
 */
#include "win32/modal_window.h"

#include <algorithm>

void run_modal_window(ModalWindow &modal) {
    if (modal.showing) return;
    modal.showing = true;
    ShowWindow(modal.dialog, SW_SHOW);
    BringWindowToTop(modal.dialog);
    EnableWindow(modal.owner, FALSE);
    MSG message;
    while (modal.showing) {
        BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // This loop has consumed the WM_QUIT, so it is posted again with the same code for the
            // outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0) break;
        TranslateMessage(&message);
        if (message.message == WM_LBUTTONUP &&
            std::find(modal.selectOnClick.begin(), modal.selectOnClick.end(), message.hwnd) !=
                modal.selectOnClick.end())
            SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
        if (message.message == WM_CHAR && message.wParam == VK_ESCAPE) modal_window_close(modal);
        DispatchMessageW(&message);
    }
    modal.showing = false;
    SetWindowPos(modal.owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Enabled before the dialog hides; otherwise Windows could activate another program's window.
    EnableWindow(modal.owner, TRUE);
    ShowWindow(modal.dialog, SW_HIDE);
}

void modal_window_close(ModalWindow &modal) {
    EnableMenuItem(GetSystemMenu(modal.dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    modal.showing = false;
    // Wakes GetMessageW so that the loop sees the flag.
    PostMessageW(nullptr, WM_NULL, 0, 0);
}
