#include "commands/task_commands.h"

#include "app/settings_store.h"
#include "commands/task_choices.h"
#include "commands/task_view.h"
#include "download/download_worker.h"
#include "ui/control_ids.h"
#include "ui/log_pane.h"
#include "ui/ui.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

void refuse(Ui &ui, const char *message, int focus) {
    ui.message_box(UI_MAIN_WINDOW, message, "提示", UI_ICON_WARNING, UI_BUTTONS_OK);
    ui.control_focus(focus);
}

// The control a refusal moves the focus to.
int choice_control(TaskChoice choice) {
    switch (choice) {
    case CHOICE_CONTENTS:
        return ID_CHECK_MAIN;
    case CHOICE_FOLDER:
        return ID_CHOOSE_FOLDER;
    case CHOICE_MIN_WIDTH:
        return ID_MIN_WIDTH;
    case CHOICE_MIN_HEIGHT:
        break;
    }
    return ID_MIN_HEIGHT;
}

// The size filter as the user left it: the box, and the numbers as typed (an empty one stays empty).
void store_size_filter(Ui &ui, bool on) {
    settings_write_dword(SETTING_SIZE_FILTER, on ? 1 : 0);
    for (int id : {ID_MIN_WIDTH, ID_MIN_HEIGHT}) {
        std::string text = ui.text_get(id);
        settings_write_text(id == ID_MIN_WIDTH ? SETTING_MIN_WIDTH : SETTING_MIN_HEIGHT, text.c_str(),
                            static_cast<int>(text.size()) + 1);
    }
}

// Fills the options from the controls (and the settings list's User-Agent); false (after telling the user
// why) when they cannot start a task.
bool read_options(Ui &ui, const WindowTask &task, DownloadOptions &options) {
    TaskChoices choices;
    choices.userAgent = task.user_agent();
    choices.main = ui.check_get(ID_CHECK_MAIN) != 0;
    choices.colour = ui.check_get(ID_CHECK_COLOUR) != 0;
    choices.desc = ui.check_get(ID_CHECK_DESC) != 0;
    choices.video = ui.check_get(ID_CHECK_VIDEO) != 0;
    choices.addressFile = ui.check_get(ID_CHECK_ADDRESS_FILE) != 0;
    choices.sizeFilter = ui.check_get(ID_CHECK_FILTER) != 0;
    settings_read_dword(SETTING_JOBS, &choices.jobs);
    int http2 = 1;
    settings_read_dword(SETTING_HTTP2, &http2);
    choices.http2 = http2 != 0;
    choices.folder = ui.text_get(ID_DOWNLOAD_FOLDER);
    choices.minWidth = ui.text_get(ID_MIN_WIDTH);
    choices.minHeight = ui.text_get(ID_MIN_HEIGHT);
    ChoicesRefusal refusal;
    if (task_options_make(choices, options, refusal)) return true;
    refuse(ui, refusal.message.c_str(), choice_control(refusal.choice));
    return false;
}

void store_choices(Ui &ui, const DownloadOptions &options) {
    settings_write_dword(SETTING_DOWNLOAD_MAIN, options.downloadMain ? 1 : 0);
    settings_write_dword(SETTING_DOWNLOAD_COLOUR, options.downloadColour ? 1 : 0);
    settings_write_dword(SETTING_DOWNLOAD_DESC, options.downloadDesc ? 1 : 0);
    settings_write_dword(SETTING_DOWNLOAD_VIDEO, options.downloadVideo ? 1 : 0);
    settings_write_dword(SETTING_SAVE_ADDRESS, options.saveAddressFile ? 1 : 0);
    store_size_filter(ui, options.sizeFilter);
}

// The close command and the stop buttons are out of reach; the worker ends the task, then the program.
void close_after_task(Ui &ui, DownloadTask &task) {
    ui.close_command_enable(false);
    ui.control_enable(ID_PAUSE, false);
    ui.control_enable(ID_STOP, false);
    task.exit_when_done();
}

// Sets TASK_STOPPING. A paused worker is let go by the same change, and the pause button reads "暂停"
// again.
void stop_worker(Ui &ui, DownloadTask &task) {
    if (task.change_state(TASK_PAUSED, TASK_STOPPING)) {
        ui.text_set(ID_PAUSE, "暂停");
        return;
    }
    task.change_state(TASK_RUNNING, TASK_STOPPING);
}

} // namespace

bool task_start(Ui &ui, WindowTask &task) {
    if (task.state() != TASK_IDLE) return false; // one task at a time
    DownloadOptions options;
    if (!read_options(ui, task, options)) return false;
    return task_start_with(ui, task, options);
}

bool task_start_with(Ui &ui, WindowTask &task, const DownloadOptions &options) {
    if (task.state() != TASK_IDLE) return false;
    // The task counts as running from here: a second start finds it so before the worker is up.
    auto started = std::make_shared<DownloadTask>(options);
    started->set_state(TASK_RUNNING);
    task.set_current(started);
    ui.control_enable(ID_START, false);
    ui.control_enable(ID_PAUSE, true);
    ui.control_enable(ID_STOP, true);
    store_choices(ui, options);
    if (!download_task_run(started, std::make_unique<TaskView>(ui, *started, task.listener()))) {
        ui.message_box(UI_MAIN_WINDOW, "启动工作线程失败", "提示", UI_ICON_ERROR, UI_BUTTONS_OK);
        ui.quit(-1);
        return false;
    }
    return true;
}

void task_pause_resume(Ui &ui, WindowTask &task) {
    std::shared_ptr<DownloadTask> current = task.current();
    ui.control_enable(ID_PAUSE, false);
    if (current != nullptr && current->change_state(TASK_RUNNING, TASK_PAUSED)) {
        ui.text_set(ID_PAUSE, "继续");
        log_append(ui, "任务已暂停！");
    } else if (current != nullptr && current->change_state(TASK_PAUSED, TASK_RUNNING)) {
        ui.text_set(ID_PAUSE, "暂停");
        log_append(ui, "任务已继续执行！");
    }
    ui.control_enable(ID_PAUSE, true);
}

void task_stop(Ui &ui, WindowTask &task) {
    int answer = ui.message_box(UI_MAIN_WINDOW, "确认中止图片下载任务吗？", "确认", UI_ICON_QUESTION,
                                UI_BUTTONS_YES_NO);
    std::shared_ptr<DownloadTask> current = task.current();
    if (answer != UI_ANSWER_YES || current == nullptr || current->state() == TASK_IDLE) return;
    ui.control_enable(ID_PAUSE, false);
    ui.control_enable(ID_STOP, false);
    stop_worker(ui, *current);
}

TaskCloseAnswer task_close_requested(Ui &ui, WindowTask &task) {
    std::shared_ptr<DownloadTask> current = task.current();
    int state = current == nullptr ? TASK_IDLE : current->state();
    if (state != TASK_RUNNING && state != TASK_PAUSED) return TASK_CLOSE_NOW;
    int answer = ui.message_box(UI_MAIN_WINDOW, "当前正在下载宝贝图片，确认要关闭吗？", "确认",
                                UI_ICON_QUESTION, UI_BUTTONS_YES_NO);
    state = current->state();
    // The task ended while the question was shown: close as when idle, whatever the answer.
    if (state == TASK_IDLE) return TASK_CLOSE_NOW;
    if (answer != UI_ANSWER_YES) return TASK_CLOSE_REFUSED;
    if (state == TASK_STOPPING) return TASK_CLOSE_NOW;
    close_after_task(ui, *current);
    stop_worker(ui, *current);
    return TASK_CLOSE_LATER;
}
