// Several item image data blocks in one text, separated by one or more empty lines: how the terminal
// program reads its block files and how the add dialog reads a paste of several items. A block never
// holds an empty line, so the split cannot cut one.
#pragma once

#include <functional>
#include <string>

// Hands each block of text to each, in order, with the line it begins on (from 1) and its lines
// joined by "\n". Lines end with LF or CR LF; a line of only spaces and tabs counts as empty.
void data_block_split_each(const std::string &text,
                           const std::function<void(int line, const std::string &block)> &each);
