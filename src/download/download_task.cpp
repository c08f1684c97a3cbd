/*
 * Holds threads at a gate while the task is paused and records whether a worker runs, with a
 * separate mutex and condition variable for each. State changes wake the gate and worker_ended
 * wakes wait_idle, so an idle state alone does not mean the worker has returned.
 */
#include "download/download_task.h"

#include "platform/clock.h"

DownloadTask::DownloadTask(const DownloadOptions &options) : options_(options) {}

// Called with the gate's lock held, on every change of the state.
void DownloadTask::note_state(int state) {
    if (state != TASK_STOPPING) {
        stoppingSince_.store(-1);
    } else if (stoppingSince_.load() < 0) {
        // A repeated stop keeps the first time: set at 5000 and again at 7000, it stays 5000.
        stoppingSince_.store(platform_monotonic_ms());
    }
}

void DownloadTask::set_state(int state) {
    {
        // state_ is atomic, yet it changes under the lock: otherwise a change could fall between a
        // waiter's test and its sleep, and the wake-up would be lost.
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
    // A stop ends the wait just as 继续 does, so having passed the gate does not mean the task goes
    // on.
    gateChanged_.wait(lock, [this] { return state_.load() != TASK_PAUSED; });
    holding_ = false;
}

bool DownloadTask::gate_holding() {
    std::lock_guard lock(gateMutex_);
    return holding_;
}

void DownloadTask::worker_starting() {
    std::lock_guard lock(workerMutex_);
    workerRunning_ = true;
}

void DownloadTask::worker_ended() {
    {
        std::lock_guard lock(workerMutex_);
        workerRunning_ = false;
    }
    workerEnded_.notify_all();
}

bool DownloadTask::wait_idle(int timeoutMs) {
    std::unique_lock lock(workerMutex_);
    auto idle = [this] { return !workerRunning_; };
    if (timeoutMs < 0) {
        workerEnded_.wait(lock, idle);
        return true;
    }
    // A timeout of 0 only tests the flag; false means the worker was still running when the time
    // ran out.
    return workerEnded_.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
}
