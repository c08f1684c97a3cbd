#include "cli/block_files.h"

#include "text/charset.h"

#include <cstdio>
#include <iostream>
#include <iterator>

namespace {

bool blank(const std::string &line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The file's text as GBK: converted from UTF-8, or the bytes as they are when they are not UTF-8.
std::string as_gbk(const std::string &bytes) {
    std::string gbk;
    if (utf8_to_gbk_string(bytes.data(), bytes.size(), gbk)) return gbk;
    return bytes;
}

} // namespace

std::vector<TextBlock> block_file_split(const std::string &file, const std::string &bytes) {
    std::string text = as_gbk(bytes);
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
