// What keeping the item list on disk costs: restoring and showing a list at start (10,000 items, and
// 40,000 to see that the time grows in step), and one status change as the worker makes it, with the
// file and without. Each item holds 5 main, 4 colour and 8 description pictures. Run:
// build-bench/bench/list_store_bench
#include "commands/list_keeping.h"
#include "items/item_list.h"
#include "items/list_store.h"
#include "quiet_ui.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

ItemRecord item(int n) {
    ItemRecord record;
    std::string base = "https://img.example/bao/uploaded/i" + std::to_string(n) + "/";
    record.title = "宝贝 " + std::to_string(n) + " 夏季新款纯棉短袖T恤";
    record.pageAddress = "https://item.example/item.htm?id=" + std::to_string(600000000 + n);
    for (int i = 0; i < 5; i++)
        record.mainImages.push_back(base + "main" + std::to_string(i) + ".jpg");
    for (int i = 0; i < 4; i++) {
        record.colourNames.push_back("颜色" + std::to_string(i));
        record.colourImages.push_back(base + "colour" + std::to_string(i) + ".jpg");
    }
    for (int i = 0; i < 8; i++)
        record.descImages.push_back(base + "desc" + std::to_string(i) + ".jpg");
    return record;
}

// A folder holding a kept list of count items, made once per size.
std::string folder_with(int count) {
    std::string folder =
        (std::filesystem::temp_directory_path() / ("tamberlow-bench-list-" + std::to_string(count))).string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    list_store_open((folder + "/" + LIST_FILE_NAME).c_str());
    for (int i = 0; i < count; i++)
        item_list_append(item(i), i % 3 == 0 ? ITEM_DONE : ITEM_READY);
    list_store_close();
    item_list_clear();
    return folder;
}

void BM_RestoreAndShow(benchmark::State &state) {
    int count = static_cast<int>(state.range(0));
    std::string folder = folder_with(count);
    for (auto _ : state) {
        QuietUi ui;
        list_keeping_open(ui, folder);
        benchmark::DoNotOptimize(item_list_count());
        state.PauseTiming();
        list_store_close();
        item_list_clear();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_RestoreAndShow)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// One item through a task's statuses: 下载中, then 完成.
void BM_StatusChange(benchmark::State &state) {
    bool kept = state.range(0) != 0;
    std::string folder = folder_with(kept ? 1000 : 0);
    if (kept)
        list_store_open((folder + "/" + LIST_FILE_NAME).c_str());
    else
        for (int i = 0; i < 1000; i++)
            item_list_append(item(i));
    std::vector<ItemRow> rows = item_list_rows();
    size_t at = 0;
    for (auto _ : state) {
        ItemId id = rows[at++ % rows.size()].id;
        item_list_set_status(id, ITEM_DOWNLOADING);
        item_list_set_status(id, ITEM_DONE);
    }
    list_store_close();
    item_list_clear();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StatusChange)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
