#include "download/task_runner.h"

#include "download/download_worker.h"
#include "download/task_gate.h"
#include "download/task_state.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The options of the last task started, and how many workers have not returned yet: a worker that
// has ended its task (and so enabled 开始下载) may still be returning when the next task starts. Made
// once and never destroyed, so a worker still ending while the program exits never touches a
// destroyed object.
struct Worker {
    DownloadOptions options{};
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

Worker &worker() {
    static Worker *shared = new Worker;
    return *shared;
}

// Each worker has its own copy of the options, which no later task can change under it.
void run_worker(DownloadOptions options, std::unique_ptr<TaskObserver> observer) {
    download_worker(options, *observer);
    observer.reset();
    Worker &w = worker();
    {
        std::lock_guard lock(w.mutex);
        w.running--;
    }
    w.ended.notify_all();
}

} // namespace

bool task_run(const DownloadOptions &options, std::unique_ptr<TaskObserver> observer) {
    Worker &w = worker();
    {
        std::lock_guard lock(w.mutex);
        w.options = options;
        w.running++;
    }
    try {
        std::thread(run_worker, options, std::move(observer)).detach();
    } catch (const std::system_error &) {
        {
            std::lock_guard lock(w.mutex);
            w.running--;
        }
        task_state_set(TASK_IDLE);
        return false;
    }
    return true;
}

DownloadOptions task_options() {
    Worker &w = worker();
    std::lock_guard lock(w.mutex);
    return w.options;
}

bool task_wait_idle(int timeoutMs) {
    Worker &w = worker();
    std::unique_lock lock(w.mutex);
    auto idle = [&w] { return w.running == 0; };
    if (timeoutMs < 0) {
        w.ended.wait(lock, idle);
        return true;
    }
    return w.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), idle);
}

bool task_worker_held() {
    return task_gate_holding();
}
