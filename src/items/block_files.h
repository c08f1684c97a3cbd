// Files of item image data blocks, as the terminal program and the window's import read them: one or more
// blocks a file, separated by one or more empty lines. A file is UTF-8 text, or GBK when it is not valid
// UTF-8; every block comes out as GBK, the program's own text, as the add dialog's field would hold it.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TextBlock {
    std::string file; // the name the file was given by (UTF-8), "-" for standard input
    int line;         // the line the block begins on, from 1
    std::string gbk;  // the block's lines, joined by "\n"
};

// Hands the blocks of one file to each, in order, one at a time (a file of many thousand blocks is
// never held twice over). Lines end with LF or CR LF; a line of only spaces and tabs counts as empty.
// The bytes are released once they are converted.
void block_file_each(const std::string &file, std::string bytes,
                     const std::function<void(const TextBlock &)> &each);

// block_file_each's blocks, all at once.
std::vector<TextBlock> block_file_split(const std::string &file, const std::string &bytes);

// Reads a whole file (named in UTF-8; "-": standard input) into bytes. false when it cannot be read.
bool block_file_read(const std::string &file, std::string &bytes);

// Reads a whole file named by its path in the program's own text (GBK, as the window's file dialogs
// and dropped files give it) through the platform's file calls. false when it cannot be read.
bool block_file_read_path(const char *gbkPath, std::string &bytes);
