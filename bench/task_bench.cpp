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

#include "commands/task_commands.h"
#include "items/item_list.h"
#include "items/item_record.h"
#include "net/connection.h"
#include "text/charset.h"
#include "ui/control_ids.h"
#include "ui/memory_ui.h"

#include <sys/resource.h>

#include <cstdio>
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

// Nobody sits at this window: every question is answered No (so the end-of-task offer to open the
// folder does nothing), and every message and failure line is kept for the report.
class BenchUi : public MemoryUi {
  public:
    BenchUi() { recordRelease = item_record_free; }

    std::vector<std::string> problems; // GBK

    void text_append(int id, const char *text) override {
        std::lock_guard lock(mutex);
        MemoryUi::text_append(id, text);
        if (id == ID_LOG && strstr(text, "下载失败") != nullptr) problems.emplace_back(text);
    }
    int message_box(UiWindow, const char *text, const char *caption, UiIcon icon, UiButtons buttons,
                    bool) override {
        std::lock_guard lock(mutex);
        if (icon == UI_ICON_ERROR || icon == UI_ICON_WARNING)
            problems.push_back(std::string(caption) + ": " + text);
        return buttons == UI_BUTTONS_OK ? UI_ANSWER_OK : UI_ANSWER_NO;
    }
    int popup_menu(UiMenu, const std::vector<UiMenuItem> &) override { return 0; }
    bool browse_for_folder(const char *, std::string &, bool) override { return false; }
    bool save_file_dialog(const char *, const UiFileFilter &, const char *, std::string &) override {
        return false;
    }
    void open_folder(const char *) override {}
    void open_address(const char *) override {}
    void dialog_close(UiWindow) override {}
    void quit(int) override {}
};

std::vector<std::string> split_tabs(const std::string &line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

void add_text(PtrList *list, const std::string &text) {
    char *copy = strdup(to_gbk(text).c_str());
    if (copy == nullptr) abort();
    ptrlist_add(list, copy);
}

ItemRecord *new_item(const std::string &title, const std::string &page) {
    ItemRecord *record = item_record_new();
    item_record_copy_text(record->title, ITEM_TITLE_SIZE, to_gbk(title).c_str());
    item_record_copy_text(record->pageAddress, ITEM_ADDRESS_SIZE, to_gbk(page).c_str());
    record->mainImages = ptrlist_new(8, 8);
    record->colourNames = ptrlist_new(8, 8);
    record->colourImages = ptrlist_new(8, 8);
    record->descImages = ptrlist_new(8, 8);
    return record;
}

// Fills the list from the file; the number of pictures it names, or -1 (with a message) when a line
// is not understood.
long load_items(const char *path, BenchUi &ui) {
    std::ifstream in(path);
    if (!in) {
        fprintf(stderr, "cannot read %s\n", path);
        return -1;
    }
    ItemRecord *record = nullptr;
    long pictures = 0;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        lineNumber++;
        std::vector<std::string> f = split_tabs(line);
        if (f[0] == "item" && f.size() == 3) {
            record = new_item(f[1], f[2]);
            item_list_append(ui, record);
            continue;
        }
        bool picture = (f[0] == "main" || f[0] == "desc") && f.size() == 2;
        bool colour = f[0] == "colour" && f.size() == 3;
        if (record == nullptr || (!picture && !colour)) {
            fprintf(stderr, "%s:%d: not an entry of an item: %s\n", path, lineNumber, line.c_str());
            return -1;
        }
        if (colour) add_text(record->colourNames, f[1]);
        add_text(f[0] == "main" ? record->mainImages
                 : colour       ? record->colourImages
                                : record->descImages,
                 f.back());
        pictures++;
    }
    return pictures;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: task_bench LIST FOLDER\n");
        return 2;
    }
    socket_pool_init();
    ssl_socket_pool_init();
    BenchUi ui;
    long expected = load_items(argv[1], ui);
    if (expected < 0) return 2;

    for (int id : {ID_CHECK_MAIN, ID_CHECK_COLOUR, ID_CHECK_DESC})
        ui.check_set(id, 1);
    ui.check_set(ID_CHECK_ADDRESS_FILE, 0);
    ui.check_set(ID_CHECK_FILTER, 0);
    ui.text_set(ID_DOWNLOAD_FOLDER, to_gbk(argv[2]).c_str());

    double start = wall_seconds();
    task_start(ui);
    task_wait_idle(-1);
    double wall = wall_seconds() - start;

    int items = item_list_count();
    int done = 0;
    for (int row = 0; row < items; row++)
        done += item_list_record_at(row)->status == ITEM_DONE ? 1 : 0;
    TaskProgress progress = task_progress();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    printf(
        "items=%d done=%d pictures=%lld expected=%ld bytes=%lld wall=%.3f user=%.3f sys=%.3f maxrss_kb=%ld\n",
        items, done, progress.pictures, expected, progress.bytes, wall, seconds(usage.ru_utime),
        seconds(usage.ru_stime), usage.ru_maxrss);
    for (const std::string &problem : ui.problems)
        fprintf(stderr, "%s\n", to_utf8(problem).c_str());
    return done == items && progress.pictures == expected ? 0 : 1;
}
