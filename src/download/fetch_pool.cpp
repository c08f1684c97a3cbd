#include "download/fetch_pool.h"

#include "download/download_task.h"
#include "download/picture_body.h"
#include "platform/clock.h"
#include "platform/fs.h"

#include <chrono>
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

// A stop gives the picture under way a short grace, and a server that hardly sends anything cannot
// hold the task: the watch ends either, and the temporary file with it.
void start_watch(TransferWatch &watch, DownloadTask &task) {
    watch = TransferWatch{};
    watch.stopRequestedAt = stop_requested_at;
    watch.context = &task;
    transfer_watch_start(&watch, platform_monotonic_ms());
}

} // namespace

HttpKeptOptions FetchPool::kept_options(FetchJob &job) {
    HttpKeptOptions kept;
    kept.maxBody = job.media == FETCH_VIDEO ? HTTP_MAX_VIDEO_BODY : HTTP_MAX_BODY;
    kept.received = &job.received;
    kept.userAgent = task_.options().userAgent.c_str();
    kept.writeBuffers = &writeBuffers_;
    return kept;
}

void FetchPool::take_result(FetchJob &job, HttpFileResult *result, bool checkNow) {
    job.outcome = outcome_of(*result, job.watch);
    job.errorType = result->errorType;
    if (result->errorMessage != nullptr) job.message = result->errorMessage;
    job.bytes = result->fileSize;
    if (result->keptPath != nullptr) job.tempPath = result->keptPath;
    if (job.outcome == FETCH_SAVED && job.media == FETCH_PICTURE) {
        if (checkNow) {
            refuse_if_not_a_picture(job, result->header);
        } else {
            job.uncheckedHead = result->header != nullptr ? result->header : "";
            job.unchecked = true;
        }
    }
    http_file_result_free(result);
}

// On the waiting thread: a picture that ended on a stream is checked here rather than on the
// session's thread, which carries every stream of the connection.
void FetchPool::check(FetchJob &job) {
    if (!job.unchecked) return;
    job.unchecked = false;
    refuse_if_not_a_picture(job, job.uncheckedHead.c_str());
    job.uncheckedHead.clear();
}

// Fetches one picture into a temporary file in its folder, or goes on with one begun on a stream.
void FetchPool::fetch(FetchJob &job) {
    task_.gate_pass();
    if (task_.stopping()) return;
    HttpKeptOptions kept = kept_options(job);
    if (job.next != nullptr) {
        take_result(
            job, http_download_kept_from(*job.next, job.nearPath.c_str(), &job.watch, &connections_, &kept));
        return;
    }
    start_watch(job.watch, task_);
    take_result(
        job, http_download_kept(job.address.c_str(), job.nearPath.c_str(), &job.watch, &connections_, &kept));
}

bool FetchPool::begin(FetchJob &job) {
    if (!multiplexes_ || !connections_.made_h2() || task_.state() == TASK_PAUSED || task_.stopping())
        return false;
    {
        std::lock_guard lock(mutex_);
        onStreams_++; // its end may come before begin returns
    }
    if (job.next == nullptr) start_watch(job.watch, task_); // a redirect or retry goes on under it
    HttpKeptAttempt attempt = job.next != nullptr ? *job.next : HttpKeptAttempt{job.address, 1, 0};
    HttpKeptOptions kept = kept_options(job);
    if (http_download_kept_begin(attempt, job.nearPath.c_str(), &job.watch, &connections_, &kept,
                                 stream_ended, &job))
        return true;
    std::lock_guard lock(mutex_);
    onStreams_--;
    return false;
}

// On the session's thread: a job begun on a stream has ended, or goes on (a redirect, the retry) on
// a stream at once where its host has a session, else on a fetch thread. The pool is told under its
// lock, since once the last stream has ended it may go.
void FetchPool::stream_ended(void *context, HttpFileResult *result, const HttpKeptAttempt *next) {
    FetchJob &job = *static_cast<FetchJob *>(context);
    FetchPool &pool = *job.pool;
    bool goesOn = next != nullptr;
    if (goesOn) {
        job.next = std::make_unique<HttpKeptAttempt>(*next);
        goesOn = !pool.begin(job); // once begun, the job is no longer this call's to touch
    } else {
        take_result(job, result, false);
    }
    std::lock_guard lock(pool.mutex_);
    if (goesOn && !pool.closing_) {
        pool.queue_.push_front(&job);
        pool.work_.notify_one();
    } else if (next == nullptr || goesOn) {
        job.done = true;
        if (job.awaited) pool.done_.notify_all();
    }
    if (--pool.onStreams_ == 0) pool.streamsEnded_.notify_all();
}

FetchPool::FetchPool(DownloadTask &task, int threads) : task_(task), multiplexes_(threads > 1) {
    connections_.set_http2(!task.options().http1Only);
    if (multiplexes_) connections_.set_session_listener(session_made, this);
    for (int started = 0; started < threads; started++) {
        try {
            threads_.emplace_back(&FetchPool::run, this);
        } catch (const std::system_error &) {
            break; // fewer threads fetch fewer pictures at once; none, and the submitter fetches
        }
    }
}

void FetchPool::session_made(void *pool, int) {
    auto *self = static_cast<FetchPool *>(pool);
    std::lock_guard lock(self->mutex_);
    self->sessions_++;
    self->done_.notify_all();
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
    std::unique_lock lock(mutex_);
    streamsEnded_.wait(lock, [this] { return onStreams_ == 0; });
}

size_t FetchPool::capacity() {
    size_t streams = multiplexes_ ? static_cast<size_t>(connections_.multiplex_streams()) : 0;
    return streams > threads_.size() ? streams : threads_.size();
}

void FetchPool::submit(FetchJob *job) {
    job->pool = this;
    if (threads_.empty()) {
        fetch(*job);
        std::lock_guard lock(mutex_);
        job->done = true;
        return;
    }
    if (begin(*job)) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    work_.notify_one();
}

void FetchPool::wait(FetchJob *job) {
    {
        std::unique_lock lock(mutex_);
        job->awaited = true;
        done_.wait(lock, [job] { return job->done; });
        job->awaited = false;
    }
    check(*job);
}

bool FetchPool::wait_for(FetchJob *job, int milliseconds) {
    std::unique_lock lock(mutex_);
    job->awaited = true;
    unsigned long long sessions = sessions_;
    bool done = done_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
        return job->done || sessions_ != sessions;
    }) && job->done;
    job->awaited = false;
    lock.unlock();
    if (done) check(*job);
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
        // A picture queued while its host's connection was being made goes onto a stream now.
        task_.gate_pass();
        if (begin(*job)) continue;
        fetch(*job);
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            job->done = true;
            wake = job->awaited;
        }
        if (wake) done_.notify_all();
    }
}
