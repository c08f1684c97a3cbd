/*
 * Gathers consecutive non-blank lines into one reused string and hands it to the callback when a
 * blank line or the text's end closes the block.
 */
#include "items/data_block_split.h"

namespace {

bool blank(const std::string &line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

void data_block_split_each(const std::string &text,
                           const std::function<void(int line, const std::string &block)> &each) {
    std::string current;
    int firstLine = 0;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lineNumber++;
        if (blank(line)) {
            // firstLine is 0 while no block is open, so leading or repeated blank lines yield
            // nothing.
            if (firstLine != 0) each(firstLine, current);
            firstLine = 0;
            current.clear();
        } else {
            if (firstLine == 0)
                firstLine = lineNumber;
            else
                current += '\n';
            current += line;
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    // Hands over a block that runs to the text's end: "a\n\nb" gives (1, "a") in the loop and (3,
    // "b") here.
    if (firstLine != 0) each(firstLine, current);
}
