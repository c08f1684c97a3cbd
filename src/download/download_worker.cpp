#include "download/download_worker.h"

#include "download/task_gate.h"
#include "download/task_state.h"
#include "download/worker_steps.h"

bool worker_stopping() {
    return taskState.load() == TASK_STOPPING;
}

void worker_fail_task(WorkerTask &task, TaskFailure failure, PictureKind kind) {
    task.observer.task_failed(failure, kind);
    offerOpenFolder.store(1);
    task_state_set(TASK_STOPPING);
}

namespace {

void download_item(WorkerTask &task, const ItemRow &row, int position) {
    WorkerItem item{ItemEvent{position, task.count, row.id}, row.record, {}};
    if (!item_list_set_status(row.id, ITEM_DOWNLOADING)) return; // deleted meanwhile
    task.observer.item_started(item.event);

    task_gate_pass();
    if (!item_folder_prepare(task.options.downloadFolder, item.record->title.c_str(), item.folder)) {
        // Ending the program here would throw the user's whole item list away: the task ends instead.
        worker_fail_task(task, TASK_FAILED_FOLDER);
        return;
    }
    worker_save_pictures(task, item);
    worker_save_address(task, item);
    if (worker_stopping()) return;

    task_gate_pass();
    item_list_set_status(row.id, ITEM_DONE);
    task.itemsDone++;
    task.observer.item_finished(item.event);
}

} // namespace

void download_worker(const DownloadOptions &options, TaskObserver &observer) {
    std::vector<ItemRow> rows = item_list_begin_task();
    WorkerTask task{options, observer, static_cast<int>(rows.size())};
    observer.task_started(task.count);
    for (size_t at = 0; at < rows.size() && !worker_stopping(); at++) {
        // The row as it is now: done by an earlier task, or deleted while this one ran, it is passed.
        int status = item_list_status(rows[at].id);
        if (status < 0 || status == ITEM_DONE) continue;
        download_item(task, rows[at], static_cast<int>(at));
    }
    // A pause pressed just before the end holds the report like any other line.
    task_gate_pass();
    TaskEnd end{!worker_stopping(),
                offerOpenFolder.load() == 1,
                exitWhenDone.load() == 1,
                task.count,
                task.itemsDone,
                task.pictures,
                task.bytes,
                task.failedPictures};
    observer.task_ended(end);
    if (taskState.load() != TASK_IDLE) task_state_set(TASK_IDLE);
}
