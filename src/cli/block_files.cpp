#include "cli/block_files.h"

#include "text/charset.h"

#include <cstdio>
#include <iostream>
#include <iterator>

namespace {

bool blank(const std::string &line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

std::vector<TextBlock> block_file_split(const std::string &file, const std::string &bytes) {
    // UTF-8 text becomes GBK; bytes that are not UTF-8 are taken for GBK as they are.
    std::string text = utf8_to_gbk_or_same(bytes);
    std::vector<TextBlock> blocks;
    TextBlock current{file, 0, ""};
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lineNumber++;
        if (blank(line)) {
            if (current.line != 0) blocks.push_back(current);
            current = TextBlock{file, 0, ""};
        } else {
            if (current.line == 0)
                current.line = lineNumber;
            else
                current.gbk += '\n';
            current.gbk += line;
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    if (current.line != 0) blocks.push_back(current);
    return blocks;
}

bool block_file_read(const std::string &file, std::string &bytes) {
    if (file == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    FILE *in = fopen(file.c_str(), "rb");
    if (in == nullptr) return false;
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, got);
    bool ok = ferror(in) == 0;
    fclose(in);
    return ok;
}
