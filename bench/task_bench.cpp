// Runs one whole download task the way the window runs it: the items go into the list, the check boxes
// and the download folder are set, 开始下载 is pressed on this (the user-interface) thread and the
// worker runs the task to its end. Reports what it saved and what it cost.
//   task_bench LIST FOLDER
// LIST is UTF-8 text, one tab-separated entry a line:
//   item    TITLE  PAGE-ADDRESS    begins an item
//   main    ADDRESS                a main picture of the item above
//   colour  NAME   ADDRESS         a colour picture and its colour's name
//   desc    ADDRESS                a description picture
// Main, colour and description pictures are chosen; 宝贝地址.txt is not, so the item folders hold the
// downloaded pictures and nothing else. FOLDER must exist. Prints one line:
//   items=N done=N pictures=N expected=N bytes=N wall=S user=S sys=S maxrss_kb=N
// wall is the task alone, from the button to the end; the CPU figures and the peak resident size are
// the whole process's. Failure lines of the log and error messages go to standard error. Exit status
// 1 unless every item is done and every picture saved.
#include "bench_clock.h"
#include "quiet_ui.h"

#include "app/settings_store.h"
#include "base/number_text.h"
#include "commands/task_commands.h"
#include "download/task_events.h"
#include "items/item_list.h"
#include "text/charset.h"
#include "ui/control_ids.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string to_gbk(const std::string &utf8) {
    std::string gbk;
    return utf8_to_gbk_string(utf8.data(), utf8.size(), gbk) ? gbk : utf8;
}

std::string to_utf8(const std::string &gbk) {
    std::string utf8;
    return gbk_to_utf8_string(gbk.data(), gbk.size(), utf8) ? utf8 : gbk;
}

// What the task's events report: pictures saved and their bytes, and every refused picture.
class Tally : public TaskObserver {
  public:
    long long pictures = 0, bytes = 0; // the worker's thread writes, main reads once the task is over
    std::vector<std::string> problems; // GBK

    void task_started(int) override {}
    void item_started(const ItemEvent &) override {}
    void picture_started(const PictureEvent &) override {}
    void picture_saved(const PictureEvent &picture) override {
        pictures++;
        bytes += static_cast<long long>(picture.bytes);
    }
    void picture_failed(const PictureEvent &picture) override {
        problems.push_back(picture.address + ": " + picture.message);
    }
    void address_saving(const ItemEvent &) override {}
    void item_finished(const ItemEvent &) override {}
    void task_failed(TaskFailure, PictureKind) override {}
    void task_ended(const TaskEnd &) override {}
};

// Nobody sits at this window: every question is answered No (so the end-of-task offer to open the
// folder does nothing), and every message is kept for the report.
class BenchUi : public QuietUi {
  public:
    std::vector<std::string> problems; // GBK

    int message_box(UiWindow window, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                    bool relabel) override {
        {
            std::lock_guard lock(mutex);
            if (icon == UI_ICON_ERROR || icon == UI_ICON_WARNING)
                problems.push_back(std::string(caption) + ": " + text);
        }
        return QuietUi::message_box(window, text, caption, icon, buttons, relabel);
    }
};

std::vector<std::string> split_tabs(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Fills the list from the file; the number of pictures it names, or -1 (with a message) when a line
// is not understood.
long load_items(const char *path) {
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "cannot read %s\n", path);
        return -1;
    }
    ItemRecord record;
    bool any = false;
    long pictures = 0;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        lineNumber++;
        std::vector<std::string> f = split_tabs(line);
        if (f[0] == "item" && f.size() == 3) {
            if (any) item_list_append(std::move(record)); // the window's view follows
            record = ItemRecord{};
            record.title = item_record_cut_text(to_gbk(f[1]).c_str(), ITEM_TITLE_SIZE);
            record.pageAddress = item_record_cut_text(to_gbk(f[2]).c_str(), ITEM_ADDRESS_SIZE);
            any = true;
            continue;
        }
        bool picture = (f[0] == "main" || f[0] == "desc") && f.size() == 2;
        bool colour = f[0] == "colour" && f.size() == 3;
        if (!any || (!picture && !colour)) {
            fprintf(stderr, "%s:%d: not an entry of an item: %s\n", path, lineNumber, line.c_str());
            return -1;
        }
        if (colour) record.colourNames.push_back(to_gbk(f[1]));
        (f[0] == "main" ? record.mainImages
         : colour       ? record.colourImages
                        : record.descImages)
            .push_back(to_gbk(f.back()));
        pictures++;
    }
    if (any) item_list_append(std::move(record)); // the window's view follows
    return pictures;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: task_bench LIST FOLDER\n");
        return 2;
    }
    // Pictures at once: TAMBERLOW_BENCH_JOBS, as the stored value gives it to the windows.
    static MemorySettingsStore settings;
    settings_install_store(&settings);
    const char *jobs = getenv("TAMBERLOW_BENCH_JOBS");
    if (jobs != nullptr) settings_write_dword(SETTING_JOBS, text_to_int(jobs));
    // TAMBERLOW_BENCH_HTTP1=1: never HTTP/2, as the stored value http2=0 says.
    const char *http1 = getenv("TAMBERLOW_BENCH_HTTP1");
    if (http1 != nullptr && text_to_int(http1) != 0) settings_write_dword(SETTING_HTTP2, 0);
    BenchUi ui;
    Tally tally;
    WindowTask task;
    task.listener_set(&tally);
    long expected = load_items(argv[1]);
    if (expected < 0) return 2;

    for (int id : {ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC})
        ui.check_set(id, 1);
    ui.check_set(ID_CHECK_ADDRESS_FILE, 0);
    ui.check_set(ID_CHECK_FILTER, 0);
    ui.text_set(ID_DOWNLOAD_FOLDER, to_gbk(argv[2]).c_str());

    double start = wall_seconds();
    task_start(ui, task);
    task.wait_idle(-1);
    double wall = wall_seconds() - start;

    int items = item_list_count();
    int done = item_list_count_status(ITEM_DONE);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    printf(
        "items=%d done=%d pictures=%lld expected=%ld bytes=%lld wall=%.3f user=%.3f sys=%.3f maxrss_kb=%ld\n",
        items, done, tally.pictures, expected, tally.bytes, wall, seconds(usage.ru_utime),
        seconds(usage.ru_stime), usage.ru_maxrss);
    for (const std::string &problem : ui.problems)
        fprintf(stderr, "%s\n", to_utf8(problem).c_str());
    for (const std::string &problem : tally.problems)
        fprintf(stderr, "%s\n", to_utf8(problem).c_str());
    return done == items && tally.pictures == expected ? 0 : 1;
}
