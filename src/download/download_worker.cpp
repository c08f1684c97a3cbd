#include "download/download_worker.h"

#include "download/picture_dispatch.h"
#include "download/task_gate.h"
#include "download/task_state.h"
#include "download/worker_steps.h"

#include <cstring>

bool worker_stopping() {
    return taskState.load() == TASK_STOPPING;
}

void worker_fail_task(WorkerTask &task, TaskFailure failure, PictureKind kind) {
    task.failed = true;
    task.observer.task_failed(failure, kind);
    offerOpenFolder.store(1);
    task_state_set(TASK_STOPPING);
}

namespace {

// The item's turn: everything a person sees of it happens here, in order.
void download_item(WorkerTask &task, ItemPlan &plan) {
    WorkerItem item{ItemEvent{plan.position, task.count, plan.row.id}, plan.row.record, {}};
    if (!item_list_set_status(plan.row.id, ITEM_DOWNLOADING)) return; // deleted meanwhile
    plan.reached = true;
    task.observer.item_started(item.event);

    task_gate_pass();
    if (plan.folder[0] == '\0') {
        // Ending the program here would throw the user's whole item list away: the task ends instead.
        worker_fail_task(task, TASK_FAILED_FOLDER);
        return;
    }
    memcpy(item.folder, plan.folder, sizeof item.folder);
    worker_save_pictures(task, item, plan);
    worker_save_address(task, item);
    if (worker_stopping()) return;

    task_gate_pass();
    item_list_set_status(plan.row.id, ITEM_DONE);
    task.itemsDone++;
    task.observer.item_finished(item.event);
}

} // namespace

void download_worker(const DownloadOptions &options, TaskObserver &observer) {
    std::vector<ItemRow> rows = item_list_begin_task();
    WorkerTask task{options, observer, static_cast<int>(rows.size())};
    observer.task_started(task.count);
    {
        // Gone before the end is reported: what it fetched and no one took is removed by then.
        PictureDispatcher dispatcher(options, rows, download_jobs(options));
        task.dispatcher = &dispatcher;
        while (ItemPlan *plan = dispatcher.next_item()) {
            download_item(task, *plan);
            dispatcher.end_item();
        }
        task.dispatcher = nullptr;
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
