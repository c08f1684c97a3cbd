// The download worker: one whole task over the item list, run on the calling thread (DownloadTask::run
// starts it on a thread of its own). It goes through the rows as they were when the task began, from
// first to last, and for every item not done (and not deleted meanwhile) creates the item folder,
// saves the chosen pictures and 宝贝地址.txt, and marks the item done. Up to the options' jobs pictures
// are fetched at once by fetch threads of the task, ahead of the worker and across items
// (download/picture_dispatch.h, which the worker drives and which never calls back); the worker
// commits them strictly in order, so the folders, names, numbering and reports are those of one
// picture after another. It reads and changes items only through the item list and reports
// everything that happens to its observer (download/task_events.h).
#pragma once

#include "download/download_task.h"
#include "download/picture_dispatch.h"
#include "download/task_events.h"

#include <memory>

// Runs the task; its state is TASK_RUNNING already (the start command sets it before it starts the
// worker, so that no second task can start meanwhile). The task's options are read, never changed.
// Returns when the task has ended and the observer has been told so; the state is TASK_IDLE then.
void download_worker(DownloadTask &task, TaskObserver &observer);

// Starts download_worker on a thread of its own that owns the observer and holds the task until the
// worker returns (the owner may drop the task meanwhile). The state must be TASK_RUNNING already.
// false when no thread could be started: the observer is released and the state is TASK_IDLE again.
bool download_task_run(std::shared_ptr<DownloadTask> task, std::unique_ptr<TaskObserver> observer);
