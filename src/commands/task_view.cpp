#include "commands/task_view.h"

#include "commands/control_states.h"
#include "commands/list_commands.h"
#include "commands/task_log_lines.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/ui.h"

#include "download/picture_dispatch.h"

#include <cstdio>
#include <string>

TaskView::TaskView(Ui &ui, DownloadTask &task, TaskObserver *also) : ui_(ui), task_(task), also_(also) {}

// The buttons trade places and the controls are locked.
void TaskView::task_started(int count) {
    ui_.control_show(ID_START, false);
    ui_.control_show(ID_PAUSE, true);
    ui_.control_show(ID_STOP, true);
    refresh_controls(ui_, task_.state());
    // The bar counts pictures: with several fetched at once, items end seldom and late.
    std::vector<ItemRow> rows = item_list_rows();
    picturesTotal_ = 0;
    picturesEnded_ = 0;
    for (const ItemRow &row : rows)
        if (row.status != ITEM_DONE) picturesTotal_ += item_chosen_pictures(*row.record, task_.options());
    ui_.progress_range_set(picturesTotal_ > 0 ? picturesTotal_ : count);
    ui_.progress_position_set(0);
    if (also_ != nullptr) also_->task_started(count);
}

void TaskView::item_started(const ItemEvent &item) {
    int row = item_list_row_of(item.id);
    if (row >= 0) ui_.list_ensure_visible(row);
    if (also_ != nullptr) also_->item_started(item);
}

void TaskView::names_changed(const ItemEvent &item, const std::vector<NameChange> &changes) {
    log_append(ui_, task_line_names_changed(item, changes).c_str());
    if (also_ != nullptr) also_->names_changed(item, changes);
}

// A file that takes a while (a video above all) shows its bytes in the status bar, so the window
// moves while the log waits for its line.
void TaskView::picture_progress(const PictureEvent &picture, unsigned long long received) {
    char megabytes[32];
    snprintf(megabytes, sizeof megabytes, "：%.1f MB", static_cast<double>(received) / 1e6);
    ui_.status_text_set(1, (task_line_picture_started(picture) + megabytes).c_str());
    progressShown_ = true;
    if (also_ != nullptr) also_->picture_progress(picture, received);
}

void TaskView::picture_started(const PictureEvent &picture) {
    if (progressShown_) {
        progressShown_ = false;
        show_selection_count(ui_);
    }
    log_append(ui_, task_line_picture_started(picture).c_str());
    if (also_ != nullptr) also_->picture_started(picture);
}

void TaskView::picture_ended() {
    if (picturesTotal_ > 0) ui_.progress_position_set(++picturesEnded_);
}

void TaskView::picture_saved(const PictureEvent &picture) {
    picture_ended();
    if (also_ != nullptr) also_->picture_saved(picture);
}

void TaskView::picture_failed(const PictureEvent &picture) {
    log_append(ui_, task_line_picture_failed(picture).c_str());
    picture_ended();
    if (also_ != nullptr) also_->picture_failed(picture);
}

void TaskView::address_saving(const ItemEvent &item) {
    log_append(ui_, task_line_address_saving(item).c_str());
    if (also_ != nullptr) also_->address_saving(item);
}

void TaskView::item_finished(const ItemEvent &item) {
    log_append(ui_, task_line_item_finished(item).c_str());
    if (picturesTotal_ == 0) ui_.progress_position_set(item.position + 1);
    if (also_ != nullptr) also_->item_finished(item);
}

void TaskView::task_failed(TaskFailure failure, PictureKind kind) {
    ui_.message_box(UI_MAIN_WINDOW, task_failure_message(failure, kind), "错误", UI_ICON_ERROR,
                    UI_BUTTONS_OK);
    if (also_ != nullptr) also_->task_failed(failure, kind);
}

// The completion or stop report and the question whether to open the folder (not after a close).
void TaskView::report_end(const TaskEnd &end) {
    // The user already said yes to closing during the task: the window goes without another box.
    log_append(ui_, task_line_ended(end).c_str());
    if (end.reason == TASK_END_CLOSED) return;
    ui_.close_command_enable(false);
    // Failed pictures are named at the end, so a task that saved little cannot pass for a full one;
    // the rows concerned say so in their status cells and 重新下载失败的宝贝 fetches them again.
    std::string failed;
    if (end.failedPictures > 0)
        failed = "，" + std::to_string(end.failedPictures) +
                 " 张图片下载失败（在宝贝列表中标出，可点右键菜单中的“重新下载失败的宝贝”再次下载）";
    int answer;
    if (end.reason == TASK_END_FINISHED) {
        answer = ui_.message_box(
            UI_MAIN_WINDOW, ("宝贝图片已下载完成" + failed + "，是否要打开文件夹查看图片？").c_str(), "完成",
            end.failedPictures > 0 ? UI_ICON_WARNING : UI_ICON_INFORMATION, UI_BUTTONS_YES_NO);
    } else {
        answer = ui_.message_box(UI_MAIN_WINDOW,
                                 ("任务已中止" + failed + "，是否要打开文件夹查看已下载的图片？").c_str(),
                                 "提示", UI_ICON_INFORMATION, UI_BUTTONS_YES_NO);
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
