// The window driver's steps on the slow items, each a task a user works while it runs: they add the
// item of a block file in the marker folder, start a task on it and check what the window shows. The
// steps run in the order below, each building on the list the one before left.
#pragma once

#include <windows.h>

#include <string>

// The marker folder (the slow items' block files, and the picture server's folders "served" and
// "withheld") and the download folder the window downloads into.
struct TaskStepFolders {
    std::wstring markers;
    std::wstring downloads;
};

// 暂停 holds the worker and 继续 lets it go on (the list emptied first).
void pause_and_resume(HWND main, const TaskStepFolders &folders);
// 停止 asks first and ends the task early; the stopped item stays in the list.
void stop_task(HWND main, const TaskStepFolders &folders);
// The clean-up button's menu deletes the finished rows, the list's right-click menu the selected one.
void list_menus(HWND main);
// Withheld pictures are reported and fetched again through 重新下载失败的宝贝 once served.
void retry_failed_pictures(HWND main, const TaskStepFolders &folders);
// 清空所有宝贝 asks first: 否 keeps the list (and the kept one), 是 empties both.
void clear_after_asking(HWND main, const TaskStepFolders &folders);
// Closing the window during a task asks first; Yes ends the program after the stop.
void close_during_task(HWND main, const TaskStepFolders &folders);
