#include "download/download_worker.h"

#include "download/task_gate.h"
#include "download/worker_steps.h"
#include "items/item_list.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"
#include "ui/task_state.h"
#include "ui/ui.h"

#include <cstdio>

std::atomic<long long> workerPictures{0};
std::atomic<long long> workerBytes{0};

void worker_log(WorkerTask &task, const char *text) {
    task_gate_pass();
    log_append(task.ui, text);
}

bool worker_stopping() {
    return taskState.load() == TASK_STOPPING;
}

void worker_fail_task(WorkerTask &task, const char *message) {
    task.ui.message_box(UI_MAIN_WINDOW, message, "错误", UI_ICON_ERROR, UI_BUTTONS_OK);
    offerOpenFolder.store(1);
    task_state_set(TASK_STOPPING);
}

namespace {

// The buttons trade places and the controls are locked; every row not done is ready again.
void begin_task(WorkerTask &task) {
    Ui &ui = task.ui;
    // task_start has set TASK_RUNNING already, so 暂停 and 停止 never act on a task not yet running.
    workerPictures.store(0);
    workerBytes.store(0);
    ui.control_show(ID_START, false);
    ui.control_show(ID_PAUSE, true);
    ui.control_show(ID_STOP, true);
    refresh_controls(ui);
    ui.progress_range_set(task.rowCount);
    ui.progress_position_set(0);
    for (int row = 0; row < task.rowCount; row++) {
        ItemRecord *record = item_list_record_at(ui, row);
        if (record == nullptr || record->status == ITEM_DONE) continue;
        record->status = ITEM_READY;
        item_list_set_status_text(ui, row, "");
    }
}

void download_item(WorkerTask &task, int row, ItemRecord *record) {
    Ui &ui = task.ui;
    WorkerItem item{row, record, {}};
    record->status = ITEM_DOWNLOADING;
    ui.list_ensure_visible(row);
    item_list_set_status_text(ui, row, item_status_text(ITEM_DOWNLOADING));

    task_gate_pass();
    if (!item_folder_prepare(task.options.downloadFolder, record->title, item.folder)) {
        // Ending the program here would throw the user's whole item list away: the task ends instead.
        worker_fail_task(task, "创建 [宝贝文件夹] 失败");
        return;
    }
    worker_save_pictures(task, item);
    worker_save_address(task, item);
    if (worker_stopping()) return;

    char line[128];
    snprintf(line, sizeof line, "第 %d/%d 个宝贝 下载完成！", row + 1, task.rowCount);
    worker_log(task, line);
    record->status = ITEM_DONE;
    item_list_set_status_text(ui, row, item_status_text(ITEM_DONE));
    ui.progress_position_set(row + 1);
}

// The completion or stop report and the question whether to open the folder.
void report_end(WorkerTask &task) {
    Ui &ui = task.ui;
    bool completed = !worker_stopping();
    if (!completed && offerOpenFolder.load() == 0) {
        worker_log(task, "任务已中止！");
        ui.message_box(UI_MAIN_WINDOW, "任务已中止！", "提示", UI_ICON_WARNING, UI_BUTTONS_OK);
        return;
    }
    ui.close_command_enable(false);
    int answer;
    if (completed) {
        worker_log(task, "宝贝图片已下载完成。");
        answer = ui.message_box(UI_MAIN_WINDOW, "宝贝图片已下载完成，是否要打开文件夹查看图片？", "完成",
                                UI_ICON_INFORMATION, UI_BUTTONS_YES_NO);
    } else {
        worker_log(task, "任务已中止！");
        answer = ui.message_box(UI_MAIN_WINDOW, "任务已中止，是否要打开文件夹查看已下载的图片？", "提示",
                                UI_ICON_INFORMATION, UI_BUTTONS_YES_NO);
    }
    if (answer == UI_ANSWER_YES) ui.open_folder(task.options.downloadFolder);
}

// The buttons go back to their idle places and the task ends (and with it the program, when the
// window was closed during the task).
void end_task(WorkerTask &task) {
    Ui &ui = task.ui;
    ui.close_command_enable(true);
    ui.control_show(ID_PAUSE, false);
    ui.control_show(ID_STOP, false);
    ui.control_show(ID_START, true);
    ui.control_enable(ID_PAUSE, true);
    ui.control_enable(ID_STOP, true);
    // A pause pressed while the task was ending must not leave "继续" on the next task's button.
    ui.text_set(ID_PAUSE, "暂停");
    ui.progress_position_set(0);
    task_state_set(TASK_IDLE);
    refresh_controls(ui);
    if (exitWhenDone.load() == 1) {
        ui.quit(0);
        return;
    }
    ui.control_enable(ID_START, true);
    item_list_update_cleanup_caption(ui);
}

} // namespace

void download_worker(Ui &ui, const DownloadOptions &options) {
    WorkerTask task{ui, options, item_list_count(ui)};
    begin_task(task);
    for (int row = 0; row < task.rowCount && !worker_stopping(); row++) {
        ItemRecord *record = item_list_record_at(ui, row);
        if (record == nullptr || record->status == ITEM_DONE) continue;
        download_item(task, row, record);
    }
    report_end(task);
    end_task(task);
}
