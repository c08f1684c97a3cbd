// The Windows window's ways in for item data besides the add dialog: the menu 宝贝数据 (first in the
// menu bar) with 导入宝贝数据文件… and the check item 监视剪贴板, a clipboard format listener, and
// files dropped on the window. It subclasses the main window to see those messages, so the window
// itself knows nothing of it. The logic is the core's (commands/clipboard_watch.h,
// commands/block_file_import.h).
#pragma once

#include "commands/window_task.h"

#include <windows.h>

#include <string>
#include <vector>

class Ui;

class BlockDataWin32 {
  public:
    BlockDataWin32() = default;
    BlockDataWin32(const BlockDataWin32 &) = delete;
    BlockDataWin32 &operator=(const BlockDataWin32 &) = delete;
    ~BlockDataWin32();

    // Adds the menu to the window's menu bar, listens to the clipboard and takes the window's drops.
    // ui and task are the window's; all three must outlive this object or its detach().
    bool attach(HWND window, Ui &ui, WindowTask &task);
    void detach();

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self);
    void clipboard_changed();
    void toggle_watch();
    void import_chosen();
    void import_dropped(HDROP drop);

    HWND window_ = nullptr;
    HMENU menu_ = nullptr;
    Ui *ui_ = nullptr;
    WindowTask *task_ = nullptr;
};

// The text on the clipboard (CF_UNICODETEXT) as GB18030; false when there is none or it cannot be
// opened.
bool clipboard_text_win32(HWND window, std::string &gbk);
// The paths (GBK) that an open-file dialog with several files chosen leaves in its buffer: the folder
// and the names after it, each ended by a zero, or one whole path.
std::vector<std::string> chosen_files_win32(const wchar_t *buffer);
