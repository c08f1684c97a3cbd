// Arbitrary files of item image data blocks through the terminal program's splitter: no crash, every
// block begins on a line of the file, in order, holds no empty line and does not begin or end with a
// line break.
#include "items/block_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 18) return 0;
    std::string bytes(reinterpret_cast<const char *>(data), size);
    int previous = 0;
    for (const TextBlock &block : block_file_split("f", bytes)) {
        if (block.line <= previous || block.gbk.empty()) abort();
        if (block.gbk.front() == '\n' || block.gbk.back() == '\n') abort();
        if (block.gbk.find("\n\n") != std::string::npos) abort();
        previous = block.line;
    }
    return 0;
}
