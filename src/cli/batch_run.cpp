#include "cli/batch_run.h"

#include "app/digest.h"
#include "app/settings_store.h"
#include "cli/batch_ui.h"
#include "cli/block_files.h"
#include "cli/download_archive.h"
#include "commands/add_by_data.h"
#include "commands/list_commands.h"
#include "commands/task_commands.h"
#include "download/picture_dispatch.h"
#include "items/item_list.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/env.h"
#include "remote/remote_settings.h"
#include "text/charset.h"
#include "ui/control_ids.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// The settings list, as the window reads it; a batch run goes on without it. false when the list
// says this copy must no longer be used (its message was printed).
bool read_settings(BatchUi &ui) {
    ui.set_phase(BATCH_STARTUP);
    if (remote_settings_fetch(ui)) return true;
    if (ui.quit_code() == 0) return false;
    ui.quit(-2);
    ui.print_line("警告：设置列表读取失败，使用内置的 User-Agent 继续下载。");
    return true;
}

// Prints a refusal of the add action with the block's file and line, on one line.
void print_refusal(BatchUi &ui, const TextBlock &block, std::string reason) {
    for (char &c : reason)
        if (c == '\n') c = ' ';
    ui.print_line(utf8_to_gbk_or_same(block.file) + "：第 " + std::to_string(block.line) +
                  " 行的数据被拒绝：" + reason);
}

// Adds every block of every file through the add action; refusals are printed with their place.
// Returns the number refused, or -1 when a file could not be read.
int add_blocks(const CliOptions &options, BatchUi &ui) {
    ui.set_phase(BATCH_ADDING);
    auto append = [&ui](ItemRecord record) { return list_add_item(ui, TASK_IDLE, std::move(record)); };
    int refused = 0;
    for (const std::string &file : options.files) {
        std::string bytes;
        if (!block_file_read(file, bytes)) {
            ui.print_line(utf8_to_gbk_or_same(file) + "：无法读取文件");
            return -1;
        }
        block_file_each(file, std::move(bytes), [&](const TextBlock &block) {
            AddResult result = add_text_to_list(block.gbk, options.descCheck, append);
            if (result.empty()) {
                refused++;
                print_refusal(ui, block, ADD_REFUSED_EMPTY);
            }
            for (const AddRefusal &refusal : result.refused) {
                refused++;
                print_refusal(ui, block, refusal.reason);
            }
        });
    }
    return refused;
}

// Items the archive holds leave the list before the task, with a line each. Returns how many.
int skip_archived(DownloadArchive &archive, BatchUi &ui) {
    std::vector<ItemRow> rows = item_list_rows();
    std::vector<int> known;
    for (size_t row = 0; row < rows.size(); row++) {
        if (!archive.has(*rows[row].record)) continue;
        known.push_back(static_cast<int>(row));
        ui.print_line("下载记录中已有，跳过：" + rows[row].record->title);
    }
    item_list_delete_rows(known);
    return static_cast<int>(known.size());
}

// The window's choices, from the options.
void set_choices(const CliOptions &options, BatchUi &ui) {
    ui.check_set(ID_CHECK_MAIN, options.main ? 1 : 0);
    ui.check_set(ID_CHECK_COLOUR, options.colour ? 1 : 0);
    ui.check_set(ID_CHECK_DESC, options.desc ? 1 : 0);
    ui.check_set(ID_CHECK_VIDEO, options.video ? 1 : 0);
    ui.check_set(ID_CHECK_ADDRESS_FILE, options.address ? 1 : 0);
    ui.check_set(ID_CHECK_FILTER, options.sizeFilter ? 1 : 0);
    ui.text_set(ID_MIN_WIDTH, options.minWidth.c_str());
    ui.text_set(ID_MIN_HEIGHT, options.minHeight.c_str());
    std::string folder = options.to;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    ui.text_set(ID_DOWNLOAD_FOLDER, utf8_to_gbk_or_same(folder).c_str());
    ui.text_set(ID_PAUSE, "暂停");
}

// The pictures the task's choices take from every row.
long long chosen_pictures(const DownloadOptions &options) {
    long long total = 0;
    for (const ItemRow &row : item_list_rows())
        total += item_chosen_pictures(*row.record, options);
    return total;
}

// Runs the task to its end; Ctrl+C is the stop command. false when the start command refused.
bool run_task(BatchUi &ui, WindowTask &task) {
    ui.set_phase(BATCH_TASK);
    // The worker must never see Ctrl+C: only this thread turns it into the stop command.
    platform_hold_interrupts(true);
    bool started = task_start(ui, task);
    platform_hold_interrupts(false);
    if (!started) return false;
    ui.set_picture_total(chosen_pictures(task.current()->options()));
    bool stopSent = false;
    while (!task.wait_idle(200)) {
        if (!stopSent && platform_interrupts() > 0) {
            stopSent = true;
            ui.confirm_stop();
            ui.print_line(
                "正在停止：正在下载的图片最多再下载 10 秒，然后结束任务（再按一次 Ctrl+C 立即退出）…");
            task_stop(ui, task);
        }
        ui.draw_progress();
    }
    ui.end_progress();
    return true;
}

int exit_code(BatchUi &ui) {
    if (ui.tally().task_failed()) return BATCH_TASK_FAILED;
    if (platform_interrupts() > 0) return BATCH_STOPPED;
    return ui.tally().failed_pictures() > 0 ? BATCH_SOME_FAILED : BATCH_ALL_SAVED;
}

// skipped: the items the archive held, or -1 without an archive.
void print_summary(BatchUi &ui, long long elapsedMs, int skipped) {
    int items = item_list_count();
    int done = item_list_count_status(ITEM_DONE);
    const BatchTally &tally = ui.tally();
    char line[512];
    snprintf(line, sizeof line,
             "汇总：%d 个宝贝，完成 %d 个；下载图片 %lld 张（%.1f MB），失败 %d 张；用时 %.1f 秒。", items,
             done, tally.pictures(), static_cast<double>(tally.bytes()) / 1e6, tally.failed_pictures(),
             static_cast<double>(elapsedMs) / 1000.0);
    ui.print_line(line);
    if (skipped >= 0) {
        snprintf(line, sizeof line, "下载记录中已有、跳过的宝贝：%d 个。", skipped);
        ui.print_line(line);
    }
    ui.print_line("图片下载到：" + ui.text_get(ID_DOWNLOAD_FOLDER));
}

} // namespace

int batch_run(const CliOptions &options, BatchUi &ui) {
    static MemorySettingsStore settings;
    settings_install_store(&settings);
    settings_write_dword(SETTING_JOBS, options.jobs);
    if (!options.site.empty() && !platform_setenv("TAMBERLOW_SITE", options.site.c_str())) {
        ui.print_line("无法设置 --site");
        return BATCH_BAD_USAGE;
    }
    platform_watch_interrupts(BATCH_STOPPED);
    WindowTask task;
    task.listener_set(&ui.tally());
    DownloadArchive archive;
    std::optional<ArchiveRecorder> recorder;
    if (!options.archive.empty()) {
        std::string error;
        if (!archive.open(utf8_to_gbk_or_same(options.archive).c_str(), error)) {
            ui.print_line(error);
            return BATCH_BAD_USAGE;
        }
        recorder.emplace(archive, ui.tally());
        task.listener_set(&*recorder);
    }
    compute_executable_digest();
    if (!read_settings(ui)) return BATCH_ALL_SAVED;

    int refused = add_blocks(options, ui);
    if (refused < 0) return BATCH_BAD_USAGE;
    if (refused > 0 && options.strict) {
        ui.print_line("有数据被拒绝（--strict），没有下载。");
        return BATCH_BAD_USAGE;
    }
    int skipped = recorder ? skip_archived(archive, ui) : -1;
    if (skipped > 0 && item_list_count() == 0) {
        ui.print_line("全部 " + std::to_string(skipped) + " 个宝贝都在下载记录中，没有要下载的。");
        return BATCH_ALL_SAVED;
    }
    if (item_list_count() == 0) {
        ui.print_line("没有可以下载的宝贝数据。");
        return BATCH_BAD_USAGE;
    }

    set_choices(options, ui);
    long long startMs = platform_monotonic_ms();
    if (!run_task(ui, task)) return BATCH_BAD_USAGE;
    print_summary(ui, platform_monotonic_ms() - startMs, skipped);
    if (recorder && recorder->unrecorded() > 0)
        ui.print_line("警告：" + std::to_string(recorder->unrecorded()) +
                      " 个宝贝无法记入下载记录（磁盘已满或文件不可写），下次会再下载。");
    return exit_code(ui);
}
