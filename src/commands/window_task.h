// The main window's download task: the task it started last (none before the first) and the second
// observer that every task it starts tells after the window's own (the tests and the benchmarks count
// a task's outcomes with it). Each 开始下载 makes a new DownloadTask, so nothing of one task (its state, its
// gate, how it is being ended) carries over to the next. The front end's program owns one WindowTask
// for its window and passes it to the commands that start, steer or ask about the task.
#pragma once

#include "download/download_task.h"

#include <memory>
#include <mutex>
#include <string>

class WindowTask {
  public:
    // The current task's state; TASK_IDLE before the first task.
    int state() const;
    // The task started last, or null before the first.
    std::shared_ptr<DownloadTask> current() const;
    void set_current(std::shared_ptr<DownloadTask> task);
    // Blocks until the current task's worker has returned, at most timeoutMs milliseconds (< 0: no
    // limit). true when no worker runs.
    bool wait_idle(int timeoutMs) const;

    // The second observer of every task started from now on; null for none. It must outlive the tasks
    // it watches.
    void listener_set(TaskObserver *also);
    TaskObserver *listener() const;

    // The User-Agent the settings list named (empty: none, the default), put into the options of every
    // task started from now on. The start-up thread sets it while the window may already start a task.
    void user_agent_set(std::string text);
    std::string user_agent() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<DownloadTask> current_;
    TaskObserver *listener_ = nullptr;
    std::string userAgent_;
};
