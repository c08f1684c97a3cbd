// How long the block pattern takes over what users paste: a real block, a large one, and texts built
// to make the pattern work hard: many lines and two commas at the very end, so that the match tried at
// every line's start runs over the rest of the text before it fails (quadratic without the matcher's
// limits). Lines without any comma are refused at once: the pattern needs one. Run:
// build-bench/bench/data_block_bench
#include "items/data_block.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string lines_then_two_commas(int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += "x\n";
    return text + ",,";
}

std::string real_block(int pictures) {
    std::string text = "title\n";
    for (int i = 0; i < pictures; i++)
        text +=
            (i ? ";" : "") + std::string("https://img.example/bao/uploaded/i") + std::to_string(i) + ".jpg";
    return text + ",,https://img.example/d1.jpg,,https%3A%2F%2Fitem.example%2Fitem.htm%3Fid%3D1";
}

void parse(benchmark::State &state, const std::string &text) {
    for (auto _ : state) {
        DataBlock block;
        DataBlockResult result = data_block_parse(text.data(), text.size(), &block);
        benchmark::DoNotOptimize(result);
        data_block_release(&block);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_RealBlock(benchmark::State &state) {
    parse(state, real_block(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RealBlock)->Arg(12)->Arg(400);

void BM_BacktrackingText(benchmark::State &state) {
    parse(state, lines_then_two_commas(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_BacktrackingText)->Arg(1000)->Arg(30000)->Arg(65000);

} // namespace

BENCHMARK_MAIN();
