// One download task: everything a task owns in one object, with nothing of it global. It holds the
// task's state (TaskState) and its pause gate, how it is being ended (the question whether to open
// the folder, whether the program ends with it), its options (a value, copied when the task is made)
// and the worker thread that runs it with its observer.
//
// Threads: the user-interface thread makes the task, starts it and steers it (pause, continue, stop,
// close); the worker and the task's fetch threads read the state and wait at the gate. Every change of
// the state goes through set_state / change_state, so a thread waiting at the gate always learns that
// the task left TASK_PAUSED.
//
// Lifetime: a task is shared between its owner (the window's WindowTask) and its worker; the worker
// holds it until it has returned, so the owner may drop it (or the program end) while the worker is
// still winding down. Two tasks in one process share nothing.
#pragma once

#include "download/download_options.h"
#include "download/task_events.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

enum TaskState : int { TASK_IDLE = 0, TASK_RUNNING = 1, TASK_PAUSED = 2, TASK_STOPPING = 3 };

class DownloadTask {
  public:
    // A task over the options, idle until run.
    explicit DownloadTask(const DownloadOptions &options);
    DownloadTask(const DownloadTask &) = delete;
    DownloadTask &operator=(const DownloadTask &) = delete;

    const DownloadOptions &options() const { return options_; }

    // The task's state (TaskState); any thread may read it.
    int state() const { return state_.load(); }
    // Sets the state and wakes the threads waiting at the gate.
    void set_state(int state);
    // Moves the state from `from` to `to` when it is `from`; true when it did.
    bool change_state(int from, int to);
    // true once the task is being stopped (by the user, a closed window or a task failure).
    bool stopping() const { return state_.load() == TASK_STOPPING; }
    // When the task was last set to TASK_STOPPING (platform_monotonic_ms), or -1 while it is not stopping.
    long long stop_requested_at() const;

    // Worker and fetch threads: returns at once unless the task is paused; otherwise waits until it no
    // longer is.
    void gate_pass();
    // true while the worker waits at the gate.
    bool gate_holding();

    // Closing the window during the task ends the program after it (the end event's reason says how
    // the task ended). Starts false with every task.
    void exit_when_done() { exitWhenDone_.store(true); }
    bool exits_when_done() const { return exitWhenDone_.load(); }

    // The worker's thread (download/download_worker.h starts it) marks its life here, so that
    // wait_idle knows when no worker runs.
    void worker_starting();
    void worker_ended();
    // Blocks until the worker has returned (or never started), at most timeoutMs milliseconds (< 0: no
    // limit). true when no worker runs.
    bool wait_idle(int timeoutMs);

  private:
    void note_state(int state);

    const DownloadOptions options_;
    std::atomic<int> state_{TASK_IDLE};
    std::atomic<bool> exitWhenDone_{false};

    std::mutex gateMutex_;
    std::condition_variable gateChanged_;
    bool holding_ = false;
    std::atomic<long long> stoppingSince_{-1};

    std::mutex workerMutex_;
    std::condition_variable workerEnded_;
    bool workerRunning_ = false;
};
