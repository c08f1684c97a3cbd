// Files of item image data blocks into the window's list: 导入宝贝数据文件… and files dropped on the
// window. A file is read as the terminal program reads it (UTF-8, or GBK/GB18030 when it is not
// UTF-8; blocks separated by empty lines), and each block goes through the add dialog's checks.
#pragma once

#include "commands/add_by_data.h"

#include <functional>
#include <string>
#include <vector>

class Ui;

inline constexpr const char *IMPORT_MENU_CAPTION = "导入宝贝数据文件…";

// A block of a file that was not added: the file (its GBK path), the line the block begins on and the
// reason (GBK; its first line is the short form).
struct ImportRefusal {
    std::string file;
    int line;
    const char *reason;
};

struct ImportResult {
    std::vector<ItemId> added;
    std::vector<ImportRefusal> refused;
    std::vector<std::string> unreadable; // files that could not be read (GBK paths)
};

// Adds the blocks of the files (GBK paths), in order, through append.
ImportResult block_files_add(const std::vector<std::string> &gbkPaths, bool checkDescImages,
                             const std::function<ItemId(ItemRecord)> &append);

// The window's import: while no task runs, adds the files' blocks to the window's list with the add
// dialog's stored check box, logs how many came from the files and every refused block with its file
// and line, and, when something was refused or unreadable, shows one message naming each. During a
// task nothing is read and a message says so, as 添加宝贝 is available only between tasks. Returns
// the number of items added.
int block_files_import(Ui &ui, int taskState, const std::vector<std::string> &gbkPaths);
