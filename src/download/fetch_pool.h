// The fetch threads of one task: a small fixed set of threads that download the pictures handed to
// them, each into a new temporary file of its own beside job.nearPath (the download folder), taking them in
// the order handed in. What becomes of a fetched file (its final name, or its removal) is the caller's
// business: the pool never names, renames or reports anything. The threads share one set of keep-alive
// connections, closed when the pool goes (at the task's end).
//
// Once a server multiplexes (HTTP/2), a pool of more than one thread fetches a picture for its host
// without a thread: its request goes onto a stream of the connection as it is handed in, and the end
// comes on the connection's own thread, which wakes only a committer waiting for that picture. The
// pool then takes as many pictures at once as the server allows streams (at most H2_MAX_STREAMS),
// unless the server is near (H2_NEAR_ROUND_TRIP_US), where its threads' count at once suffices. A
// redirect or a retry of such a picture goes onto a stream again where its host has a connection, else
// to a fetch thread, as does every picture while the task is paused or stopping, or before its host's
// connection is made. A pool of one fetches one picture after another.
#pragma once

#include "base/buffer_cache.h"
#include "net/connection_pool.h"
#include "net/h2_session.h"
#include "net/http_download.h"
#include "net/transfer_watch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DownloadTask;
class FetchPool;

// How a picture's fetch ended.
enum FetchOutcome : int {
    FETCH_NOT_BEGUN,     // a stop came first, and no request was made
    FETCH_SAVED,         // the picture is in tempPath
    FETCH_REFUSED,       // the network or the server refused it: errorType and message say how
    FETCH_ABANDONED,     // the stop's grace ran out while it was under way (refused as well, with its error)
    FETCH_CANNOT_CREATE, // its temporary file could not be created
    FETCH_CANNOT_WRITE,  // a write to its temporary file failed
};

// What a fetch brings: a picture (a body that is plainly a web page or JSON is refused and leaves no
// file: download/picture_body.h), or a video (taken as it comes, with a body limit of its own,
// HTTP_MAX_VIDEO_BODY).
enum FetchMedia : int { FETCH_PICTURE, FETCH_VIDEO };

// One picture to fetch, and once done how its fetch ended. The caller owns the job and keeps it
// alive until wait() returned for it (or the pool is gone).
struct FetchJob {
    std::string address;
    std::string nearPath; // any path in the download folder: the temporary file is made beside it
    FetchMedia media = FETCH_PICTURE;

    // Body bytes written so far by the fetch under way; any thread may read it at any time.
    std::atomic<long long> received{0};

    // Set by the pool; read them only after wait() returned.
    FetchOutcome outcome = FETCH_NOT_BEGUN;
    int errorType = 0; // FETCH_REFUSED, FETCH_ABANDONED: HTTP_ERR_CONNECT or HTTP_ERR_RESPONSE
    std::string message;
    unsigned long long bytes = 0;
    std::string tempPath; // on success: the file that holds the picture, now the caller's

    // The pool's own while it has the job.
    FetchPool *pool = nullptr;
    TransferWatch watch{};                 // what may end the fetch (a stop, a stall)
    std::unique_ptr<HttpKeptAttempt> next; // where a fetch begun on a stream goes on
    bool unchecked = false;                // a saved picture whose body is still to be checked
    std::string uncheckedHead;             // its response head
    bool done = false;                     // guarded by the pool's lock
    bool awaited = false;                  // the same: a thread waits for this job, so its end must wake it
};

class FetchPool {
  public:
    // Starts up to threads fetch threads for the task (at least one is tried; when none can be
    // started, each job is fetched on the submitting thread). The task outlives the pool.
    FetchPool(DownloadTask &task, int threads);
    // Jobs not yet taken are never begun; waits until the threads have ended and every stream under
    // way has ended.
    ~FetchPool();
    FetchPool(const FetchPool &) = delete;
    FetchPool &operator=(const FetchPool &) = delete;

    // Hands the job in: onto a stream at once when its host's connection multiplexes, else queued for
    // the next free thread. Before its request a thread waits at the task's pause gate, and when the
    // task is stopping it makes none.
    void submit(FetchJob *job);
    // Blocks until the job is done. A job's end wakes only a thread that waits for that job, so a
    // committer waiting for the next picture in order sleeps through the ends of those after it.
    void wait(FetchJob *job);
    // Blocks until the job is done, milliseconds have passed, or the pool's capacity grew (it may then
    // take more jobs at once); true when the job is done.
    bool wait_for(FetchJob *job, int milliseconds);
    // Jobs not yet taken by a thread are done at once without a request (begun stays false).
    void drop_waiting();
    // Pictures the pool fetches at once: its threads, or for a pool of more than one thread once a
    // connection to a server that is not near multiplexes, the streams it allows when they are more.
    [[nodiscard]] size_t capacity();
    // Fetch threads.
    [[nodiscard]] size_t threads() const { return threads_.size(); }

  private:
    void run();
    // Begins the job on a stream; false when it cannot go that way now (a thread fetches it).
    bool begin(FetchJob &job);
    void fetch(FetchJob &job);
    HttpKeptOptions kept_options(FetchJob &job);
    // Takes the download's result (and frees it) into the job; a picture is checked now, or by
    // check once its job is waited for.
    static void take_result(FetchJob &job, HttpFileResult *result, bool checkNow = true);
    static void check(FetchJob &job);
    static void stream_ended(void *job, HttpFileResult *result, const HttpKeptAttempt *next);
    // A new HTTP/2 session allows streams at once: a committer waiting may hand out more.
    static void session_made(void *pool, int streams);

    DownloadTask &task_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::condition_variable streamsEnded_;
    std::deque<FetchJob *> queue_;
    bool closing_ = false;
    size_t onStreams_ = 0;            // jobs begun on streams and not yet ended
    unsigned long long sessions_ = 0; // HTTP/2 sessions made so far
    bool multiplexes_;                // takes more at once over a multiplexing connection
    // The files' write buffers, reused: as many are kept as files may be written at once.
    BufferCache writeBuffers_{HTTP_DOWNLOAD_WRITE_BUFFER_SIZE, H2_MAX_STREAMS};
    ConnectionPool connections_; // made before the threads, gone after them and the streams
    std::vector<std::thread> threads_;
};
