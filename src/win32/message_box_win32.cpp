#include "win32/message_box_win32.h"

#include "win32/wide_text.h"

#include <string>

namespace {

// The relabelling hook of the calling thread while a relabelled box shows.
thread_local HHOOK relabelHook = nullptr;

// Renames the No and Cancel buttons just before the box is first activated; Yes keeps the system's
// label. Activation is always allowed.
LRESULT CALLBACK relabel_buttons(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        SetDlgItemTextW(box, IDNO, L"不用再提示");
        SetDlgItemTextW(box, IDCANCEL, L"否(&N)");
    }
    return CallNextHookEx(relabelHook, code, wParam, lParam);
}

UINT style_of(UiIcon icon, UiButtons buttons) {
    static const UINT ICONS[] = {0, MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR, MB_ICONQUESTION};
    static const UINT BUTTONS[] = {MB_OK, MB_YESNO, MB_YESNOCANCEL};
    return ICONS[icon] | BUTTONS[buttons];
}

} // namespace

int message_box_win32(HWND owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                      bool relabelled) {
    std::wstring body = wide_from_gbk(text != nullptr ? text : "");
    std::wstring title = wide_from_gbk(caption != nullptr ? caption : "");
    if (!relabelled) return MessageBoxW(owner, body.c_str(), title.c_str(), style_of(icon, buttons));
    relabelHook = SetWindowsHookExW(WH_CBT, relabel_buttons, nullptr, GetCurrentThreadId());
    int answer = MessageBoxW(owner, body.c_str(), title.c_str(), style_of(icon, UI_BUTTONS_YES_NO_CANCEL));
    if (relabelHook != nullptr) UnhookWindowsHookEx(relabelHook);
    relabelHook = nullptr;
    return answer;
}
