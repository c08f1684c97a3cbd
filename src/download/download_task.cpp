#include "download/download_task.h"

#include "download/download_worker.h"
#include "platform/clock.h"

#include <system_error>
#include <thread>

DownloadTask::DownloadTask(const DownloadOptions &options) : options_(options) {}

// Called with the gate's lock held, on every change of the state.
void DownloadTask::note_state(int state) {
    if (state != TASK_STOPPING) {
        stoppingSince_.store(-1);
    } else if (stoppingSince_.load() < 0) {
        stoppingSince_.store(platform_monotonic_ms());
    }
}

void DownloadTask::set_state(int state) {
    {
        std::lock_guard lock(gateMutex_);
        state_.store(state);
        note_state(state);
    }
    gateChanged_.notify_all();
}

bool DownloadTask::change_state(int from, int to) {
    bool changed;
    {
        std::lock_guard lock(gateMutex_);
        int expected = from;
        changed = state_.compare_exchange_strong(expected, to);
        if (changed) note_state(to);
    }
    if (changed) gateChanged_.notify_all();
    return changed;
}

long long DownloadTask::stop_requested_at() const {
    return state_.load() == TASK_STOPPING ? stoppingSince_.load() : -1;
}

void DownloadTask::gate_pass() {
    std::unique_lock lock(gateMutex_);
    if (state_.load() != TASK_PAUSED) return;
    holding_ = true;
    gateChanged_.wait(lock, [this] { return state_.load() != TASK_PAUSED; });
    holding_ = false;
}

bool DownloadTask::gate_holding() {
    std::lock_guard lock(gateMutex_);
    return holding_;
}

// The observer goes before the task is seen idle by wait_idle, and the task itself only once this
// thread lets go of it.
void DownloadTask::run_worker(std::shared_ptr<DownloadTask> task, std::unique_ptr<TaskObserver> observer) {
    download_worker(*task, *observer);
    observer.reset();
    {
        std::lock_guard lock(task->workerMutex_);
        task->workerRunning_ = false;
    }
    task->workerEnded_.notify_all();
}

bool DownloadTask::run(std::unique_ptr<TaskObserver> observer) {
    {
        std::lock_guard lock(workerMutex_);
        workerRunning_ = true;
    }
    try {
        std::thread(run_worker, shared_from_this(), std::move(observer)).detach();
    } catch (const std::system_error &) {
        {
            std::lock_guard lock(workerMutex_);
            workerRunning_ = false;
        }
        set_state(TASK_IDLE);
        return false;
    }
    return true;
}

bool DownloadTask::wait_idle(int timeoutMs) {
    std::unique_lock lock(workerMutex_);
    auto idle = [this] { return !workerRunning_; };
    if (timeoutMs < 0) {
        workerEnded_.wait(lock, idle);
        return true;
    }
    return workerEnded_.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
}
