// What the download worker's steps share: the task in progress, its observer and its counters.
// Internal to the download worker.
#pragma once

#include "download/download_options.h"
#include "download/download_task.h"
#include "download/task_events.h"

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
};

// A failure that ends the task: the observer is told, then the task stops with the question whether to
// open the folder.
void worker_fail_task(WorkerTask &task, TaskFailure failure, PictureKind kind = PICTURE_MAIN);

// Takes the item's fetched pictures from the dispatcher in order and puts each in place under its
// name in item.folder, reporting each as it goes.
void worker_save_pictures(WorkerTask &task, WorkerItem &item, ItemPlan &plan);

// Writes the item's page address into 宝贝地址.txt, whole or not at all; a file that cannot be written
// is passed over silently.
void worker_save_address(WorkerTask &task, WorkerItem &item);
