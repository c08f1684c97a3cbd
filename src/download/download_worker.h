// The download worker: one whole task over the item list, run on the calling thread (task_start runs
// it on a thread of its own). It walks the rows from first to last and, for every item not yet done,
// creates the item folder, saves the chosen pictures and 宝贝地址.txt, and marks the row done; progress
// goes to the log pane, the progress bar and the rows' status cells. It ends the task itself: the
// completion or stop message, the question whether to open the download folder, the buttons back in
// their idle places, and the end of the program when the window was closed during the task.
#pragma once

#include "download/download_options.h"

class Ui;
struct ItemRecord;

// Runs the task; taskState is TASK_RUNNING already (task_start sets it before it starts the worker, so
// that no second task can start meanwhile). The options are read, never changed. Returns when the task has
// ended (after Ui::quit(0) when exitWhenDone was set).
void download_worker(Ui &ui, const DownloadOptions &options);

// How many pictures of the item the options choose: the worker's own count, for progress displays.
int item_chosen_pictures(const ItemRecord *record, const DownloadOptions &options);
