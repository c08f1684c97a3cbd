#include "download/fetch_pool.h"

#include "download/download_task.h"
#include "download/picture_body.h"
#include "net/h2_session.h"
#include "net/http_download.h"
#include "platform/clock.h"
#include "platform/fs.h"

#include <chrono>
#include <memory>
#include <system_error>

namespace {

// The download's result as the task sees it: the file errors are the task's, the others the picture's.
FetchOutcome outcome_of(const HttpFileResult &result, const TransferWatch &watch) {
    if (result.success != 0) return FETCH_SAVED;
    if (result.errorType == HTTP_ERR_FILE_OPEN) return FETCH_CANNOT_CREATE;
    if (result.errorType == HTTP_ERR_FILE_WRITE) return FETCH_CANNOT_WRITE;
    return watch.verdict == TRANSFER_STOPPED ? FETCH_ABANDONED : FETCH_REFUSED;
}

// A server's error or verification page answered with status 200 is no picture: it is refused as the
// server's failure and its file goes, so that it never stands under a picture's name.
void refuse_if_not_a_picture(FetchJob &job, const char *head) {
    const char *refusal = picture_file_refusal(head, job.tempPath.c_str());
    if (refusal == nullptr) return;
    platform_remove(job.tempPath.c_str());
    job.tempPath.clear();
    job.outcome = FETCH_REFUSED;
    job.errorType = HTTP_ERR_RESPONSE;
    job.message = refusal;
    job.bytes = 0;
}

long long stop_requested_at(void *task) {
    return static_cast<DownloadTask *>(task)->stop_requested_at();
}

} // namespace

// Fetches one picture into a temporary file in its folder. A stop gives the picture under way a short
// grace, and a server that hardly sends anything cannot hold the task: the watch ends either, and
// the temporary file with it.
void FetchPool::fetch(FetchJob &job) {
    task_.gate_pass();
    if (task_.stopping()) return;
    TransferWatch watch{};
    watch.stopRequestedAt = stop_requested_at;
    watch.context = &task_;
    transfer_watch_start(&watch, platform_monotonic_ms());
    HttpKeptOptions kept;
    kept.maxBody = job.media == FETCH_VIDEO ? HTTP_MAX_VIDEO_BODY : HTTP_MAX_BODY;
    kept.received = &job.received;
    kept.userAgent = task_.options().userAgent.c_str();
    std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> result(
        http_download_kept(job.address.c_str(), job.nearPath.c_str(), &watch, &connections_, &kept),
        http_file_result_free);
    job.outcome = outcome_of(*result, watch);
    job.errorType = result->errorType;
    if (result->errorMessage != nullptr) job.message = result->errorMessage;
    job.bytes = result->fileSize;
    if (result->keptPath != nullptr) job.tempPath = result->keptPath;
    if (job.outcome == FETCH_SAVED && job.media == FETCH_PICTURE)
        refuse_if_not_a_picture(job, result->header);
}

FetchPool::FetchPool(DownloadTask &task, int threads) : task_(task), multiplexes_(threads > 1) {
    connections_.set_http2(!task.options().http1Only);
    if (multiplexes_) connections_.set_session_listener(session_made, this);
    std::lock_guard lock(mutex_);
    grow(threads > 0 ? static_cast<size_t>(threads) : 0);
}

void FetchPool::session_made(void *pool, int streams) {
    auto *self = static_cast<FetchPool *>(pool);
    bool grew = false;
    {
        std::lock_guard lock(self->mutex_);
        grew = self->grow(static_cast<size_t>(streams));
    }
    if (grew) self->done_.notify_all(); // a committer waiting may hand out more
}

bool FetchPool::grow(size_t want) {
    size_t before = threads_.size();
    while (threads_.size() < want && !closing_) {
        try {
            threads_.emplace_back(&FetchPool::run, this);
        } catch (const std::system_error &) {
            break; // fewer threads fetch fewer pictures at once; none, and the submitter fetches
        }
        threadCount_ = threads_.size();
    }
    return threads_.size() > before;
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
    if (threads() == 0) {
        fetch(*job);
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
    job->awaited = true;
    done_.wait(lock, [job] { return job->done; });
    job->awaited = false;
}

bool FetchPool::wait_for(FetchJob *job, int milliseconds) {
    std::unique_lock lock(mutex_);
    job->awaited = true;
    size_t threads = threads_.size();
    bool done = done_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        return job->done || threads_.size() != threads;
    }) && job->done;
    job->awaited = false;
    return done;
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
        fetch(*job);
        // Only a multiplexing connection asks for more threads, and never more than it may carry.
        size_t streams = multiplexes_ && threads() < static_cast<size_t>(H2_MAX_STREAMS)
                             ? static_cast<size_t>(connections_.stream_limit())
                             : 0;
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            job->done = true;
            bool grew = grow(streams);
            wake = job->awaited || grew;
        }
        if (wake) done_.notify_all();
    }
}
