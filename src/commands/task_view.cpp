#include "commands/task_view.h"

#include "commands/control_states.h"
#include "commands/list_commands.h"
#include "commands/task_log_lines.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/ui.h"

#include <cstdio>

TaskView::TaskView(Ui &ui, DownloadTask &task, TaskObserver *also) : ui_(ui), task_(task), also_(also) {}

// The buttons trade places and the controls are locked.
void TaskView::task_started(int count) {
    ui_.control_show(ID_START, false);
    ui_.control_show(ID_PAUSE, true);
    ui_.control_show(ID_STOP, true);
    refresh_controls(ui_, task_.state());
    ui_.progress_range_set(count);
    ui_.progress_position_set(0);
    if (also_ != nullptr) also_->task_started(count);
}

void TaskView::item_started(const ItemEvent &item) {
    int row = item_list_row_of(item.id);
    if (row >= 0) ui_.list_ensure_visible(row);
    if (also_ != nullptr) also_->item_started(item);
}

void TaskView::picture_started(const PictureEvent &picture) {
    log_append(ui_, task_line_picture_started(picture).c_str());
    if (also_ != nullptr) also_->picture_started(picture);
}

void TaskView::picture_saved(const PictureEvent &picture) {
    if (also_ != nullptr) also_->picture_saved(picture);
}

void TaskView::picture_failed(const PictureEvent &picture) {
    log_append(ui_, task_line_picture_failed(picture).c_str());
    if (also_ != nullptr) also_->picture_failed(picture);
}

void TaskView::address_saving(const ItemEvent &item) {
    log_append(ui_, task_line_address_saving(item).c_str());
    if (also_ != nullptr) also_->address_saving(item);
}

void TaskView::item_finished(const ItemEvent &item) {
    log_append(ui_, task_line_item_finished(item).c_str());
    ui_.progress_position_set(item.position + 1);
    if (also_ != nullptr) also_->item_finished(item);
}

void TaskView::task_failed(TaskFailure failure, PictureKind kind) {
    ui_.message_box(UI_MAIN_WINDOW, task_failure_message(failure, kind), "错误", UI_ICON_ERROR,
                    UI_BUTTONS_OK);
    if (also_ != nullptr) also_->task_failed(failure, kind);
}

// The completion or stop report and the question whether to open the folder (not after a close).
void TaskView::report_end(const TaskEnd &end) {
    if (end.reason == TASK_END_CLOSED) {
        log_append(ui_, task_line_ended(end.reason));
        ui_.message_box(UI_MAIN_WINDOW, "任务已中止！", "提示", UI_ICON_WARNING, UI_BUTTONS_OK);
        return;
    }
    ui_.close_command_enable(false);
    log_append(ui_, task_line_ended(end.reason));
    int answer;
    if (end.reason == TASK_END_FINISHED) {
        answer = ui_.message_box(UI_MAIN_WINDOW, "宝贝图片已下载完成，是否要打开文件夹查看图片？", "完成",
                                 UI_ICON_INFORMATION, UI_BUTTONS_YES_NO);
    } else {
        answer = ui_.message_box(UI_MAIN_WINDOW, "任务已中止，是否要打开文件夹查看已下载的图片？", "提示",
                                 UI_ICON_INFORMATION, UI_BUTTONS_YES_NO);
    }
    if (answer == UI_ANSWER_YES) ui_.open_folder(task_.options().downloadFolder);
}

// The report, then the buttons go back to their idle places and the task ends (and with it the
// program, when the window was closed during the task).
void TaskView::task_ended(const TaskEnd &end) {
    report_end(end);
    ui_.close_command_enable(true);
    ui_.control_show(ID_PAUSE, false);
    ui_.control_show(ID_STOP, false);
    ui_.control_show(ID_START, true);
    ui_.control_enable(ID_PAUSE, true);
    ui_.control_enable(ID_STOP, true);
    // A pause pressed while the task was ending must not leave "继续" on the next task's button.
    ui_.text_set(ID_PAUSE, "暂停");
    ui_.progress_position_set(0);
    // The listener learns of the end before the task can be seen idle, so a front end that waits for
    // the idle task finds its figures complete.
    if (also_ != nullptr) also_->task_ended(end);
    task_.set_state(TASK_IDLE);
    refresh_controls(ui_, TASK_IDLE);
    if (end.exitAfterwards || task_.exits_when_done()) {
        ui_.quit(0);
        return;
    }
    ui_.control_enable(ID_START, true);
    list_update_cleanup_caption(ui_);
}
