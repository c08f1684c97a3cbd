#include "commands/task_commands.h"

#include "app/settings_store.h"
#include "base/number_text.h"
#include "base/text_keys.h"
#include "commands/task_view.h"
#include "download/download_worker.h"
#include "platform/fs.h"
#include "text/text.h"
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

// A size box: empty gives 0, digits give their value; anything else is refused.
bool read_minimum(Ui &ui, int id, int *value) {
    char text[8];
    std::string box = ui.text_get(id);
    text_copy_cut(text, sizeof text, box.c_str(), box.size());
    *value = 0;
    if (text[0] == '\0') return true;
    if (!is_digits(text)) return false;
    *value = text_to_int(text);
    return true;
}

// Fills the options from the controls; false (after telling the user why) when they cannot start a task.
bool read_options(Ui &ui, DownloadOptions &options) {
    options = DownloadOptions{};
    options.downloadMain = ui.check_get(ID_CHECK_MAIN) != 0;
    options.downloadColour = ui.check_get(ID_CHECK_COLOUR) != 0;
    options.downloadDesc = ui.check_get(ID_CHECK_DESC) != 0;
    options.downloadVideo = ui.check_get(ID_CHECK_VIDEO) != 0;
    options.saveAddressFile = ui.check_get(ID_CHECK_ADDRESS_FILE) != 0;
    options.sizeFilter = ui.check_get(ID_CHECK_FILTER) != 0;
    int jobs = DOWNLOAD_JOBS_DEFAULT;
    settings_read_dword(SETTING_JOBS, &jobs);
    options.jobs = jobs < 1 ? 1 : jobs; // download_jobs() caps it
    if (!options.downloadMain && !options.downloadColour && !options.downloadDesc && !options.downloadVideo) {
        refuse(ui, "请至少选择一项下载内容", ID_CHECK_MAIN);
        return false;
    }
    std::string folder = ui.text_get(ID_DOWNLOAD_FOLDER);
    text_copy_cut(options.downloadFolder, sizeof options.downloadFolder, folder.c_str(), folder.size());
    if (options.downloadFolder[0] == '\0') {
        refuse(ui, "请选择[图片下载到]的文件夹", ID_CHOOSE_FOLDER);
        return false;
    }
    if (!platform_is_directory(options.downloadFolder)) {
        std::string message =
            std::string("[图片下载到]的文件夹路径不存在：\n\n") + options.downloadFolder + "\n\n请重新选择。";
        refuse(ui, message.c_str(), ID_CHOOSE_FOLDER);
        return false;
    }
    if (!options.sizeFilter) return true;
    if (!read_minimum(ui, ID_MIN_WIDTH, &options.minWidth)) {
        refuse(ui, "过滤最小图片的宽必须为整数", ID_MIN_WIDTH);
        return false;
    }
    if (!read_minimum(ui, ID_MIN_HEIGHT, &options.minHeight)) {
        refuse(ui, "过滤最小图片的高必须为整数", ID_MIN_HEIGHT);
        return false;
    }
    return true;
}

void store_choices(const DownloadOptions &options) {
    settings_write_dword(SETTING_DOWNLOAD_MAIN, options.downloadMain ? 1 : 0);
    settings_write_dword(SETTING_DOWNLOAD_COLOUR, options.downloadColour ? 1 : 0);
    settings_write_dword(SETTING_DOWNLOAD_DESC, options.downloadDesc ? 1 : 0);
    settings_write_dword(SETTING_DOWNLOAD_VIDEO, options.downloadVideo ? 1 : 0);
    settings_write_dword(SETTING_SAVE_ADDRESS, options.saveAddressFile ? 1 : 0);
}

// The close command and the stop buttons are out of reach; the worker ends the task, then the program.
void close_after_task(Ui &ui, DownloadTask &task) {
    ui.close_command_enable(false);
    ui.control_enable(ID_PAUSE, false);
    ui.control_enable(ID_STOP, false);
    task.offer_open_folder(false);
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
    if (!read_options(ui, options)) return false;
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
    store_choices(options);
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
    current->offer_open_folder(true);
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
