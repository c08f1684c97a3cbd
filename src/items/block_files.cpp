#include "items/block_files.h"

#include "items/data_block_split.h"
#include "platform/fs.h"
#include "text/charset.h"

#include <cstdio>
#include <iostream>
#include <iterator>

void block_file_each(const std::string &file, std::string bytes,
                     const std::function<void(const TextBlock &)> &each) {
    // UTF-8 text becomes GBK; bytes that are not UTF-8 are taken for GBK as they are.
    std::string text = utf8_to_gbk_or_same(bytes);
    // Both hold the whole file: the bytes go, and the text keeps no room it does not use.
    std::string().swap(bytes);
    text.shrink_to_fit();
    TextBlock current{file, 0, ""};
    data_block_split_each(text, [&](int line, const std::string &block) {
        current.line = line;
        current.gbk = block;
        each(current);
    });
}

std::vector<TextBlock> block_file_split(const std::string &file, const std::string &bytes) {
    std::vector<TextBlock> blocks;
    block_file_each(file, bytes, [&blocks](const TextBlock &block) { blocks.push_back(block); });
    return blocks;
}

bool block_file_read(const std::string &file, std::string &bytes) {
    if (file == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    // Through the platform layer, which takes the program's own text: a Chinese file name opens on
    // Windows too.
    return block_file_read_path(utf8_to_gbk_or_same(file).c_str(), bytes);
}

bool block_file_read_path(const char *gbkPath, std::string &bytes) {
    PlatformFile in(platform_fopen(gbkPath, "rb"));
    if (in == nullptr) return false;
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in.get())) > 0)
        bytes.append(buffer, got);
    return ferror(in.get()) == 0;
}
