#include "download/fetch_pool.h"

#include "download/task_gate.h"
#include "download/task_state.h"
#include "net/http_download.h"
#include "platform/clock.h"

#include <memory>
#include <system_error>

namespace {

// Fetches one picture into a temporary file in its folder. A stop gives the picture under way a short
// grace, and a server that hardly sends anything cannot hold the task: the watch ends either, and
// the temporary file with it.
void fetch(FetchJob &job, ConnectionPool &connections) {
    task_gate_pass();
    if (taskState.load() == TASK_STOPPING) return;
    job.begun = true;
    TransferWatch watch{};
    watch.stopRequestedAt = [](void *) { return task_stop_requested_at(); };
    transfer_watch_start(&watch, platform_monotonic_ms());
    std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> result(
        http_download_kept(job.address.c_str(), job.nearPath.c_str(), &watch, &connections),
        http_file_result_free);
    job.success = result->success != 0;
    job.abandoned = !job.success && watch.verdict == TRANSFER_STOPPED;
    job.errorType = result->errorType;
    if (result->errorMessage != nullptr) job.message = result->errorMessage;
    job.bytes = result->fileSize;
    if (result->keptPath != nullptr) job.tempPath = result->keptPath;
}

} // namespace

FetchPool::FetchPool(int threads) {
    for (int i = 0; i < threads; i++) {
        try {
            threads_.emplace_back(&FetchPool::run, this);
        } catch (const std::system_error &) {
            break; // fewer threads fetch fewer pictures at once; none, and the submitter fetches
        }
    }
}

FetchPool::~FetchPool() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    drop_waiting();
    work_.notify_all();
    for (std::thread &thread : threads_)
        thread.join();
}

void FetchPool::submit(FetchJob *job) {
    if (threads_.empty()) {
        fetch(*job, connections_);
        std::lock_guard lock(mutex_);
        job->done = true;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    work_.notify_one();
}

void FetchPool::wait(FetchJob *job) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [job] { return job->done; });
}

void FetchPool::drop_waiting() {
    {
        std::lock_guard lock(mutex_);
        for (FetchJob *job : queue_)
            job->done = true;
        queue_.clear();
    }
    done_.notify_all();
}

void FetchPool::run() {
    for (;;) {
        FetchJob *job = nullptr;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) return;
            job = queue_.front();
            queue_.pop_front();
        }
        fetch(*job, connections_);
        {
            std::lock_guard lock(mutex_);
            job->done = true;
        }
        done_.notify_all();
    }
}
