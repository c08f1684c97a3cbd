/*
 * Guards the task pointer, the listener and the User-Agent text with one mutex, held just for the
 * copy or assignment. Calls on the task itself go through a shared_ptr copy once the lock is
 * released.
 */
#include "commands/window_task.h"

int WindowTask::state() const {
    std::shared_ptr<DownloadTask> task = current();
    return task == nullptr ? TASK_IDLE : task->state();
}

std::shared_ptr<DownloadTask> WindowTask::current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

void WindowTask::set_current(std::shared_ptr<DownloadTask> task) {
    std::lock_guard lock(mutex_);
    current_ = std::move(task);
}

bool WindowTask::wait_idle(int timeoutMs) const {
    // The copy keeps the task alive through the wait; a task made current meanwhile is not waited
    // for.
    std::shared_ptr<DownloadTask> task = current();
    return task == nullptr || task->wait_idle(timeoutMs);
}

void WindowTask::listener_set(TaskObserver *also) {
    std::lock_guard lock(mutex_);
    listener_ = also;
}

TaskObserver *WindowTask::listener() const {
    std::lock_guard lock(mutex_);
    return listener_;
}

void WindowTask::user_agent_set(std::string text) {
    std::lock_guard lock(mutex_);
    userAgent_ = std::move(text);
}

std::string WindowTask::user_agent() const {
    std::lock_guard lock(mutex_);
    return userAgent_;
}
