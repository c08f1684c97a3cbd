// The download task's commands, run on the user-interface thread: 开始下载 (task_start), 暂停 / 继续
// (task_pause_resume), 停止 (task_stop) and closing the main window while a task exists
// (task_close_requested). They validate the choices, start a new download task (download/download_task.h)
// as the window's current one (commands/window_task.h) and steer it through its state and its pause
// gate. None of them ever waits for the worker: the worker's events reach the window
// (commands/task_view.h) only through blocking Ui calls, which the UI thread serves.
//
// The pause gate holds the worker before each picture request, each file it creates and each log line;
// a picture whose transfer is under way when 暂停 is pressed may finish.
#pragma once

#include "commands/window_task.h"
#include "download/download_options.h"
#include "download/task_events.h"

class Ui;

// 开始下载: checks the chosen contents, the download folder and the size filter boxes (each refusal is
// a "提示" message box with the focus moved to the control concerned), stores the check boxes, and
// starts the task with task_start_with. true when a worker was started.
bool task_start(Ui &ui, WindowTask &task);

// Starts a task over the options (a value: the task keeps its own copy) as the window's current one,
// unless a task is under way. A thread that cannot be started is reported and ends the program (-1).
// true when a worker was started.
bool task_start_with(Ui &ui, WindowTask &task, const DownloadOptions &options);

// 暂停 / 继续: holds the worker at its gate, or lets it go on.
void task_pause_resume(Ui &ui, WindowTask &task);

// 停止: asks for confirmation, then has the worker end the task. The picture under way may finish within
// TRANSFER_STOP_GRACE_MS (net/transfer_watch.h); after that it is abandoned and its file removed.
void task_stop(Ui &ui, WindowTask &task);

// What closing the main window means now.
enum TaskCloseAnswer {
    TASK_CLOSE_NOW,    // no task holds the window (idle, or a stop already under way): close as when idle
    TASK_CLOSE_LATER,  // the user confirmed: the worker ends the task and then the program
    TASK_CLOSE_REFUSED // the user chose to keep the task: nothing happens
};
// The close command while a task may exist: asks for confirmation of a running or paused task.
TaskCloseAnswer task_close_requested(Ui &ui, WindowTask &task);
