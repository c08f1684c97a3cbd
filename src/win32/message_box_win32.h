// Message boxes of the window: the system's own, with GBK texts. The relabelled Yes/No/Cancel box
// reads "不用再提示" on its No button and "否(&N)" on its Cancel button; the buttons answer as usual
// (IDNO, IDCANCEL), so its one user, the desktop shortcut question, tells them apart by their ids.
#pragma once

#include "ui/ui.h"

#include <windows.h>

// Shows a modal message box owned by owner; returns the id of the button pressed (IDOK, IDYES...).
int message_box_win32(HWND owner, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                      bool relabelled);
