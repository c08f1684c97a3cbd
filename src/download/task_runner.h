// Runs the download worker on a thread of its own and keeps track of it: the options of the last task,
// whether a worker is still running, and whether it is held at the pause gate.
#pragma once

#include "download/download_options.h"
#include "download/task_events.h"

#include <memory>

// Starts download_worker with a copy of the options on a new thread that owns the observer until the
// worker returns. taskState must be TASK_RUNNING already. false when no thread could be started: the
// observer is released and taskState is TASK_IDLE again.
bool task_run(const DownloadOptions &options, std::unique_ptr<TaskObserver> observer);

// The choices of the current (or last) task.
DownloadOptions task_options();

// For front ends that run a task to its end (the terminal program) and for tests: blocks until no
// worker runs, at most timeoutMs milliseconds (< 0: no limit). true when no worker runs.
bool task_wait_idle(int timeoutMs);

// true while the worker is held at the pause gate.
bool task_worker_held();
