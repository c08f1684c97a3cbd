// For tests of the window's commands without a worker: puts the window's task into a state as if a
// task were running, paused or stopping (a task with no worker of its own, made once per window).
#pragma once

#include "commands/window_task.h"

inline void window_task_set_state(WindowTask &task, int state) {
    if (task.current() == nullptr) task.set_current(std::make_shared<DownloadTask>(DownloadOptions{}));
    task.current()->set_state(state);
}
