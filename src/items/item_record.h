// ItemRecord: one marketplace item to download, with its picture and video address lists. A record is made
// once, when the item is added, and never changes afterwards; the item list shares it with a worker that is
// downloading it, so a row deleted meanwhile never pulls the texts from under the worker. The row's
// changing part, its status, lives in the item list beside the record.
#pragma once

#include <string>
#include <vector>

enum ItemStatus : int {
    STATUS_ANY = -1, // stands for every row where an operation takes a status filter
    ITEM_READY = 0,
    ITEM_DOWNLOADING = 1,
    ITEM_SKIPPED = 2,
    ITEM_DONE = 3,
};
inline constexpr int ITEM_STATUS_COUNT = 4;

inline constexpr int ITEM_TITLE_SIZE = 256;
inline constexpr int ITEM_ADDRESS_SIZE = 1024;

struct ItemRecord {
    std::string title;                    // GBK, at most ITEM_TITLE_SIZE - 1 bytes; the row's text
    std::string pageAddress;              // GBK, at most ITEM_ADDRESS_SIZE - 1 bytes; may be empty
    std::vector<std::string> mainImages;  // addresses, in order
    std::vector<std::string> colourNames; // parallel to colourImages; may be empty
    std::vector<std::string> colourImages;
    std::vector<std::string> descImages;
    std::vector<std::string> mainVideos; // addresses, in order; empty when the block had none
    std::vector<std::string> descVideos;
};

// Copies text into a fixed-capacity field, cutting it to at most capacity - 1 bytes without
// splitting a GBK double-byte character.
void item_record_copy_text(char *field, int capacity, const char *text);
// The text cut as item_record_copy_text cuts it for a field of capacity bytes.
std::string item_record_cut_text(const char *text, int capacity);
// The "状态" cell text of a status: "", "下载中", "跳过" or "完成".
const char *item_status_text(int status);

// The cell text of a row: the status's text, and for a finished item some of whose pictures failed
// in its last run, the count after it: "完成（2 张失败）".
std::string item_status_cell_text(int status, int failedPictures);
