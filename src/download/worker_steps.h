// What the download worker's steps share: the task in progress and the few things every step does
// (log a line, end the task on a failure). Internal to the download worker.
#pragma once

#include "download/download_options.h"

#include <atomic>

class Ui;
struct ItemRecord;

struct WorkerTask {
    Ui &ui;
    const DownloadOptions &options;
    int rowCount;
};

// The row the worker is on: i of N (0-based), its record and its folder.
struct WorkerItem {
    int row;
    ItemRecord *record;
    OutputPath folder;
};

// Waits at the pause gate, then appends the line to the log pane.
void worker_log(WorkerTask &task, const char *text);

// true once the task is being stopped (by the user, a closed window or a task failure).
bool worker_stopping();

// A failure that ends the task: the message (caption "错误"), then the task stops with the question
// whether to open the folder.
void worker_fail_task(WorkerTask &task, const char *message);

// Saves the item's chosen main, colour and description pictures into item.folder.
void worker_save_pictures(WorkerTask &task, WorkerItem &item);

// Writes the item's page address into 宝贝地址.txt, whole or not at all; a file that cannot be written
// is passed over silently.
void worker_save_address(WorkerTask &task, WorkerItem &item);

// Pictures and bytes saved by the current task.
extern std::atomic<long long> workerPictures;
extern std::atomic<long long> workerBytes;
