#include "cli/batch_run.h"

#include "app/digest.h"
#include "cli/batch_console.h"
#include "cli/batch_tally.h"
#include "cli/batch_view.h"
#include "cli/download_archive.h"
#include "commands/add_by_data.h"
#include "commands/task_choices.h"
#include "download/download_worker.h"
#include "download/picture_dispatch.h"
#include "items/block_files.h"
#include "items/item_list.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/env.h"
#include "remote/remote_settings.h"
#include "text/charset.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// The settings list, as the window reads it; a batch run goes on without it. Its User-Agent goes into
// userAgent (the task's); its message is printed. false when the list says this copy must no longer
// be used.
bool read_settings(BatchConsole &console, std::string &userAgent) {
    SettingsVerdict verdict = remote_settings_fetch();
    userAgent = verdict.userAgent;
    switch (verdict.status) {
    case SETTINGS_GO_ON:
        return true;
    case SETTINGS_NO_ANSWER:
        console.print_line("警告：设置列表读取失败，使用内置的 User-Agent 继续下载。");
        return true;
    case SETTINGS_NEW_VERSION:
        console.print_line("【提示】" + verdict.message);
        return true;
    case SETTINGS_RETIRED:
        break;
    }
    console.print_line("【提示】" + verdict.message);
    console.print_line("请在浏览器中打开：" + verdict.page);
    return false;
}

// Prints a refusal of the add action with the block's file and line, on one line.
void print_refusal(BatchConsole &console, const TextBlock &block, std::string reason) {
    for (char &c : reason)
        if (c == '\n') c = ' ';
    console.print_line(utf8_to_gbk_or_same(block.file) + "：第 " + std::to_string(block.line) +
                       " 行的数据被拒绝：" + reason);
}

// Adds every block of every file through the add action; refusals are printed with their place.
// Returns the number refused, or -1 when a file could not be read.
int add_blocks(const CliOptions &options, BatchConsole &console) {
    auto append = [](ItemRecord record) { return item_list_append(std::move(record)); };
    int refused = 0;
    for (const std::string &file : options.files) {
        std::string bytes;
        if (!block_file_read(file, bytes)) {
            console.print_line(utf8_to_gbk_or_same(file) + "：无法读取文件");
            return -1;
        }
        block_file_each(file, std::move(bytes), [&](const TextBlock &block) {
            AddResult result = add_text_to_list(block.gbk, options.descCheck, append);
            if (result.empty()) {
                refused++;
                print_refusal(console, block, ADD_REFUSED_EMPTY);
            }
            for (const AddRefusal &refusal : result.refused) {
                refused++;
                print_refusal(console, block, refusal.reason);
            }
        });
    }
    return refused;
}

// Items the archive holds leave the list before the task, with a line each. Returns how many.
int skip_archived(DownloadArchive &archive, BatchConsole &console) {
    std::vector<ItemRow> rows = item_list_rows();
    std::vector<int> known;
    for (size_t row = 0; row < rows.size(); row++) {
        if (!archive.has(*rows[row].record)) continue;
        known.push_back(static_cast<int>(row));
        console.print_line("下载记录中已有，跳过：" + rows[row].record->title);
    }
    item_list_delete_rows(known);
    return static_cast<int>(known.size());
}

// The download folder as the task gets it: GBK, without the separators typed at its end.
std::string download_folder(const CliOptions &options) {
    std::string folder = options.to;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return utf8_to_gbk_or_same(folder);
}

// The task's choices, from the options.
TaskChoices task_choices(const CliOptions &options) {
    TaskChoices choices;
    choices.main = options.main;
    choices.colour = options.colour;
    choices.desc = options.desc;
    choices.video = options.video;
    choices.addressFile = options.address;
    choices.sizeFilter = options.sizeFilter;
    choices.folder = download_folder(options);
    choices.minWidth = options.minWidth;
    choices.minHeight = options.minHeight;
    choices.jobs = options.jobs;
    choices.http2 = options.http2;
    return choices;
}

// The pictures the task's choices take from every row.
long long chosen_pictures(const DownloadOptions &options) {
    long long total = 0;
    for (const ItemRow &row : item_list_rows())
        total += item_chosen_pictures(*row.record, options);
    return total;
}

// Ctrl+C stops the task as 停止 does: no further picture is begun.
void stop_task(DownloadTask &task) {
    if (!task.change_state(TASK_PAUSED, TASK_STOPPING)) task.change_state(TASK_RUNNING, TASK_STOPPING);
}

// Runs a task over the options to its end, its events shown through a BatchView and passed on to
// next; Ctrl+C is the stop command. false when no worker could be started.
bool run_task(BatchConsole &console, const DownloadOptions &options, TaskObserver &next,
              const BatchTally &tally) {
    ItemProgress items;
    long long pictureTotal = chosen_pictures(options);
    long long startMs = platform_monotonic_ms();
    console.begin_progress([&items, &tally, pictureTotal, startMs] {
        return ProgressFigures{items.done.load(), items.count.load(),   tally.pictures(),
                               pictureTotal,      tally.bytes_moving(), platform_monotonic_ms() - startMs};
    });
    auto task = std::make_shared<DownloadTask>(options);
    // The task counts as running from here, as when the window starts it.
    task->set_state(TASK_RUNNING);
    // The worker must never see Ctrl+C: only this thread turns it into the stop command.
    platform_hold_interrupts(true);
    bool started = download_task_run(task, std::make_unique<BatchView>(console, items, next));
    platform_hold_interrupts(false);
    if (!started) {
        console.end_progress();
        console.print_line("【提示】启动工作线程失败");
        return false;
    }
    bool stopSent = false;
    while (!task->wait_idle(200)) {
        if (!stopSent && platform_interrupts() > 0) {
            stopSent = true;
            console.print_line(
                "正在停止：正在下载的图片最多再下载 10 秒，然后结束任务（再按一次 Ctrl+C 立即退出）…");
            stop_task(*task);
        }
        console.draw_progress();
    }
    console.end_progress();
    return true;
}

int exit_code(const BatchTally &tally) {
    if (tally.task_failed()) return BATCH_TASK_FAILED;
    if (platform_interrupts() > 0) return BATCH_STOPPED;
    return tally.failed_pictures() > 0 ? BATCH_SOME_FAILED : BATCH_ALL_SAVED;
}

// skipped: the items the archive held, or -1 without an archive.
void print_summary(BatchConsole &console, const BatchTally &tally, const std::string &folder,
                   long long elapsedMs, int skipped) {
    int items = item_list_count();
    // An item some of whose pictures failed is not counted as finished.
    int withFailures = item_list_count_failed();
    int done = item_list_count_status(ITEM_DONE) - withFailures;
    char line[512];
    snprintf(line, sizeof line,
             "汇总：%d 个宝贝，完成 %d 个，有图片下载失败 %d 个；下载图片 %lld 张（%.1f MB），失败 %d "
             "张；用时 %.1f 秒。",
             items, done, withFailures, tally.pictures(), static_cast<double>(tally.bytes()) / 1e6,
             tally.failed_pictures(), static_cast<double>(elapsedMs) / 1000.0);
    console.print_line(line);
    if (skipped >= 0) {
        snprintf(line, sizeof line, "下载记录中已有、跳过的宝贝：%d 个。", skipped);
        console.print_line(line);
    }
    console.print_line("图片下载到：" + folder);
}

} // namespace

int batch_run(const CliOptions &options, bool terminal) {
    BatchConsole console(terminal);
    if (!options.site.empty() && !platform_setenv("TAMBERLOW_SITE", options.site.c_str())) {
        console.print_line("无法设置 --site");
        return BATCH_BAD_USAGE;
    }
    platform_watch_interrupts(BATCH_STOPPED);
    BatchTally tally;
    TaskObserver *observer = &tally;
    DownloadArchive archive;
    std::optional<ArchiveRecorder> recorder;
    if (!options.archive.empty()) {
        std::string error;
        if (!archive.open(utf8_to_gbk_or_same(options.archive).c_str(), error)) {
            console.print_line(error);
            return BATCH_BAD_USAGE;
        }
        recorder.emplace(archive, tally);
        observer = &*recorder;
    }
    compute_executable_digest();
    std::string userAgent;
    if (!read_settings(console, userAgent)) return BATCH_ALL_SAVED;

    int refused = add_blocks(options, console);
    if (refused < 0) return BATCH_BAD_USAGE;
    if (refused > 0 && options.strict) {
        console.print_line("有数据被拒绝（--strict），没有下载。");
        return BATCH_BAD_USAGE;
    }
    int skipped = recorder ? skip_archived(archive, console) : -1;
    if (skipped > 0 && item_list_count() == 0) {
        console.print_line("全部 " + std::to_string(skipped) + " 个宝贝都在下载记录中，没有要下载的。");
        return BATCH_ALL_SAVED;
    }
    if (item_list_count() == 0) {
        console.print_line("没有可以下载的宝贝数据。");
        return BATCH_BAD_USAGE;
    }

    DownloadOptions taskOptions;
    ChoicesRefusal refusal;
    TaskChoices choices = task_choices(options);
    choices.userAgent = userAgent;
    if (!task_options_make(choices, taskOptions, refusal)) {
        console.print_line("【提示】" + refusal.message);
        return BATCH_BAD_USAGE;
    }
    long long startMs = platform_monotonic_ms();
    if (!run_task(console, taskOptions, *observer, tally)) return BATCH_BAD_USAGE;
    print_summary(console, tally, download_folder(options), platform_monotonic_ms() - startMs, skipped);
    if (recorder && recorder->unrecorded() > 0)
        console.print_line("警告：" + std::to_string(recorder->unrecorded()) +
                           " 个宝贝无法记入下载记录（磁盘已满或文件不可写），下次会再下载。");
    return exit_code(tally);
}
