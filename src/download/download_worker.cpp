#include "download/download_worker.h"

#include "download/worker_steps.h"
#include "platform/fs.h"

#include <cstring>
#include <system_error>
#include <thread>

void worker_fail_task(WorkerTask &task, TaskFailure failure, PictureKind kind) {
    task.failed = true;
    task.observer.task_failed(failure, kind);
    task.control.set_state(TASK_STOPPING);
}

namespace {

// The item's turn: everything a person sees of it happens here, in order.
void download_item(WorkerTask &task, ItemPlan &plan) {
    WorkerItem item{ItemEvent{plan.position, task.count, plan.row.id}, plan.row.record, {}, {}};
    if (!item_list_set_status(plan.row.id, ITEM_DOWNLOADING)) return; // deleted meanwhile
    plan.reached = true;
    task.observer.item_started(item.event);

    task.control.gate_pass();
    if (plan.folder[0] == '\0' ||
        !item_folder_prepare(task.options.downloadFolder, plan.row.record->title.c_str(), item.folder)) {
        // Ending the program here would throw the user's whole item list away: the task ends instead.
        worker_fail_task(task, TASK_FAILED_FOLDER);
        return;
    }
    // An earlier version fetched into the item folder: a run of it that was killed left these.
    platform_remove_stale_temp_files(item.folder);
    std::vector<NameChange> renamed = item_name_changes(*item.record, task.options.downloadColour);
    if (!renamed.empty()) task.observer.names_changed(item.event, renamed);
    int failedBefore = task.failedPictures;
    worker_save_pictures(task, item, plan);
    worker_save_address(task, item);
    if (task.control.stopping()) return;
    if (task.failedPictures == failedBefore) worker_remove_stale_pictures(task, item);

    task.control.gate_pass();
    item_list_set_done(plan.row.id, task.failedPictures - failedBefore);
    task.itemsDone++;
    task.observer.item_finished(item.event);
}

// Why the task ended, once the worker went through the items or stopped.
TaskEndReason end_reason(const WorkerTask &task) {
    if (task.failed) return TASK_END_FAILED;
    if (!task.control.stopping()) return TASK_END_FINISHED;
    return task.control.exits_when_done() ? TASK_END_CLOSED : TASK_END_STOPPED;
}

} // namespace

void download_worker(DownloadTask &control, TaskObserver &observer) {
    const DownloadOptions &options = control.options();
    std::vector<ItemRow> rows = item_list_begin_task();
    WorkerTask task{control, options, observer, static_cast<int>(rows.size())};
    observer.task_started(task.count);
    {
        // Gone before the end is reported: what it fetched and no one took is removed by then.
        PictureDispatcher dispatcher(control, rows, download_jobs(options));
        task.dispatcher = &dispatcher;
        while (ItemPlan *plan = dispatcher.next_item()) {
            download_item(task, *plan);
            dispatcher.end_item();
        }
        task.dispatcher = nullptr;
    }
    // A pause pressed just before the end holds the report like any other line.
    control.gate_pass();
    TaskEnd end{end_reason(task), control.exits_when_done(), task.count, task.itemsDone, task.pictures,
                task.bytes,       task.failedPictures};
    observer.task_ended(end);
    if (control.state() != TASK_IDLE) control.set_state(TASK_IDLE);
}

namespace {

// The observer goes before the task is seen idle by wait_idle, and the task itself only once this
// thread lets go of it.
void run_worker(std::shared_ptr<DownloadTask> task, std::unique_ptr<TaskObserver> observer) {
    download_worker(*task, *observer);
    observer.reset();
    task->worker_ended();
}

} // namespace

bool download_task_run(std::shared_ptr<DownloadTask> task, std::unique_ptr<TaskObserver> observer) {
    task->worker_starting();
    try {
        std::thread(run_worker, task, std::move(observer)).detach();
    } catch (const std::system_error &) {
        task->worker_ended();
        task->set_state(TASK_IDLE);
        return false;
    }
    return true;
}
