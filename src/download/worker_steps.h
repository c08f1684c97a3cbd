// What the download worker's steps share: the task in progress, its observer and its counters.
// Internal to the download worker.
#pragma once

#include "download/download_options.h"
#include "download/download_task.h"
#include "download/task_events.h"

#include <string>
#include <vector>

class PictureDispatcher;
struct ItemPlan;

struct WorkerTask {
    DownloadTask &control;
    const DownloadOptions &options;
    TaskObserver &observer;
    int count;         // the task's items
    int itemsDone = 0; // worker thread only, as the counters below
    long long pictures = 0;
    long long bytes = 0;
    int failedPictures = 0;
    bool failed = false; // a failure ended the task
    PictureDispatcher *dispatcher = nullptr;
};

// The item the worker is on: its place in the task, its record and its folder.
struct WorkerItem {
    ItemEvent event;
    ItemShared record;
    OutputPath folder;
    std::vector<std::string> saved; // the names this run put in the folder (GBK), in order
};

// A failure that ends the task: the observer is told, then the task stops with the question whether to
// open the folder.
void worker_fail_task(WorkerTask &task, TaskFailure failure, PictureKind kind = PICTURE_MAIN);

// Takes the item's fetched pictures from the dispatcher in order and puts each in place under its
// name in item.folder, reporting each as it goes.
void worker_save_pictures(WorkerTask &task, WorkerItem &item, ItemPlan &plan);

// After an item's run in which no picture failed: removes from item.folder every picture of a chosen
// kind that an earlier run left under one of the program's picture names and this run did not use,
// so that the folder holds exactly this run's pictures of those kinds. (After a run with failures nothing is
// removed: an earlier picture may be the only copy of one that failed now.)
void worker_remove_stale_pictures(const WorkerTask &task, const WorkerItem &item);

// Writes the item's page address into 宝贝地址.txt, whole or not at all; a file that cannot be written
// is passed over silently.
void worker_save_address(WorkerTask &task, WorkerItem &item);
