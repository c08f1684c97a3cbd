#include "commands/task_view.h"

#include "commands/control_states.h"
#include "commands/list_commands.h"
#include "text/text.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/ui.h"

#include <cstdio>

namespace {

// By the file's kind (PictureKind).
const char *const CANNOT_CREATE[] = {
    "任务中断：无法创建新文件@1，请联系我们的客服。", "任务中断：无法创建新文件@2，请联系我们的客服。",
    "任务中断：无法创建新文件@3，请联系我们的客服。", "任务中断：无法创建新文件@4，请联系我们的客服。",
    "任务中断：无法创建新文件@5，请联系我们的客服。"};
static_assert(sizeof CANNOT_CREATE / sizeof CANNOT_CREATE[0] == PICTURE_KIND_LAST + 1);
const char DISK_FULL[] = "任务中断：无法向文件写入数据，可能是硬盘空间不足，请联系我们的客服。";
const char FOLDER_FAILED[] = "创建 [宝贝文件夹] 失败";

} // namespace

const char *picture_kind_name(PictureKind kind) {
    switch (kind) {
    case PICTURE_COLOUR:
        return "颜色分类图";
    case PICTURE_DESC:
        return "宝贝描述图";
    case PICTURE_MAIN_VIDEO:
        return "主图视频";
    case PICTURE_DESC_VIDEO:
        return "宝贝描述视频";
    case PICTURE_MAIN:
        break;
    }
    return "主图";
}

TaskView::TaskView(Ui &ui, DownloadTask &task, TaskObserver *also) : ui_(ui), task_(task), also_(also) {}

// The cell shows the item's status as the list holds it now, so a reset from the window and the
// worker's own change never leave a cell that disagrees with the list.
void TaskView::show_status(ItemId id) {
    int row = item_list_row_of(id);
    if (row >= 0) ui_.list_status_text_set(row, item_status_text(item_list_status(id)));
}

// The buttons trade places and the controls are locked; every row not done reads ready again.
void TaskView::task_started(int count) {
    ui_.control_show(ID_START, false);
    ui_.control_show(ID_PAUSE, true);
    ui_.control_show(ID_STOP, true);
    refresh_controls(ui_, task_.state());
    ui_.progress_range_set(count);
    ui_.progress_position_set(0);
    std::vector<ItemRow> rows = item_list_rows();
    for (size_t row = 0; row < rows.size(); row++)
        if (rows[row].status != ITEM_DONE) ui_.list_status_text_set(static_cast<int>(row), "");
    if (also_ != nullptr) also_->task_started(count);
}

void TaskView::item_started(const ItemEvent &item) {
    int row = item_list_row_of(item.id);
    if (row >= 0) ui_.list_ensure_visible(row);
    show_status(item.id);
    if (also_ != nullptr) also_->item_started(item);
}

// A file that takes a while (a video above all) shows its bytes in the status bar, so the window
// moves while the log waits for its line.
void TaskView::picture_progress(const PictureEvent &picture, unsigned long long received) {
    char text[128];
    snprintf(text, sizeof text, "正在下载第:%d/%d 个宝贝 %s %d/%d：%.1f MB", picture.item.position + 1,
             picture.item.count, picture_kind_name(picture.kind), picture.index + 1, picture.count,
             static_cast<double>(received) / 1e6);
    ui_.status_text_set(1, text);
    progressShown_ = true;
    if (also_ != nullptr) also_->picture_progress(picture, received);
}

void TaskView::picture_started(const PictureEvent &picture) {
    if (progressShown_) {
        progressShown_ = false;
        show_selection_count(ui_);
    }
    char line[128];
    snprintf(line, sizeof line, "正在下载第:%d/%d 个宝贝 %s %d/%d", picture.item.position + 1,
             picture.item.count, picture_kind_name(picture.kind), picture.index + 1, picture.count);
    log_append(ui_, line);
    if (also_ != nullptr) also_->picture_started(picture);
}

void TaskView::picture_saved(const PictureEvent &picture) {
    if (also_ != nullptr) also_->picture_saved(picture);
}

void TaskView::picture_failed(const PictureEvent &picture) {
    char line[4096];
    snprintf(line, sizeof line, "下载失败@%s：%s，返回的错误信息：\r\n%s", picture_kind_name(picture.kind),
             text_escape_controls(picture.address).c_str(), picture.message.c_str());
    log_append(ui_, line);
    if (also_ != nullptr) also_->picture_failed(picture);
}

void TaskView::address_saving(const ItemEvent &item) {
    char line[128];
    snprintf(line, sizeof line, "正在保存第:%d/%d 个宝贝 地址保存到文件", item.position + 1, item.count);
    log_append(ui_, line);
    if (also_ != nullptr) also_->address_saving(item);
}

void TaskView::item_finished(const ItemEvent &item) {
    char line[128];
    snprintf(line, sizeof line, "第 %d/%d 个宝贝 下载完成！", item.position + 1, item.count);
    log_append(ui_, line);
    show_status(item.id);
    ui_.progress_position_set(item.position + 1);
    if (also_ != nullptr) also_->item_finished(item);
}

void TaskView::task_failed(TaskFailure failure, PictureKind kind) {
    const char *message = failure == TASK_FAILED_FOLDER      ? FOLDER_FAILED
                          : failure == TASK_FAILED_DISK_FULL ? DISK_FULL
                                                             : CANNOT_CREATE[kind];
    ui_.message_box(UI_MAIN_WINDOW, message, "错误", UI_ICON_ERROR, UI_BUTTONS_OK);
    if (also_ != nullptr) also_->task_failed(failure, kind);
}

// The completion or stop report and the question whether to open the folder (not after a close).
void TaskView::report_end(const TaskEnd &end) {
    if (end.reason == TASK_END_CLOSED) {
        log_append(ui_, "任务已中止！");
        ui_.message_box(UI_MAIN_WINDOW, "任务已中止！", "提示", UI_ICON_WARNING, UI_BUTTONS_OK);
        return;
    }
    ui_.close_command_enable(false);
    int answer;
    if (end.reason == TASK_END_FINISHED) {
        log_append(ui_, "宝贝图片已下载完成。");
        answer = ui_.message_box(UI_MAIN_WINDOW, "宝贝图片已下载完成，是否要打开文件夹查看图片？", "完成",
                                 UI_ICON_INFORMATION, UI_BUTTONS_YES_NO);
    } else {
        log_append(ui_, "任务已中止！");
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
