/*
 * Reads a file or standard input whole and cuts its text into blocks separated by blank lines. The
 * text is converted to GBK before it is cut, and each block carries the file's name and the number
 * of its first line. The callback form hands over one block at a time; the vector form is built on
 * it.
 */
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

void block_file_each(const std::string &file, std::string bytes,
                     const std::function<void(const TextBlock &)> &each) {
    // UTF-8 text becomes GBK; bytes that are not UTF-8 are taken for GBK as they are.
    std::string text = utf8_to_gbk_or_same(bytes);
    // Both hold the whole file: the bytes go, and the text keeps no room it does not use.
    std::string().swap(bytes);
    text.shrink_to_fit();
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
            // Several blank lines in a row end one block only, because line is 0 after the first.
            if (current.line != 0) each(current);
            current.line = 0;
            current.gbk.clear();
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
    // The last block may end with the text instead of a blank line.
    if (current.line != 0) each(current);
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
    FILE *in = fopen(file.c_str(), "rb");
    if (in == nullptr) return false;
    bytes.clear();
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, got);
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    bool ok = ferror(in) == 0;
    fclose(in);
    return ok;
}
