// ItemRecord: one marketplace item to download, with its picture address lists. The record owns its
// four lists and their texts; the item list's row owns the record.
#pragma once

#include "base/ptrlist.h"

enum ItemStatus : int {
    STATUS_ANY = -1, // stands for every row where an operation takes a status filter
    ITEM_READY = 0,
    ITEM_DOWNLOADING = 1,
    ITEM_SKIPPED = 2,
    ITEM_DONE = 3,
};

inline constexpr int ITEM_TITLE_SIZE = 256;
inline constexpr int ITEM_ADDRESS_SIZE = 1024;

struct ItemRecord {
    char title[ITEM_TITLE_SIZE];         // GBK; the row's text and, sanitised, the item folder's name
    char pageAddress[ITEM_ADDRESS_SIZE]; // GBK; may be empty
    int status;                          // ItemStatus
    PtrList *mainImages;                 // heap texts, in order
    PtrList *colourNames;                // parallel to colourImages; may be empty
    PtrList *colourImages;
    PtrList *descImages;
};

// A zero-filled record with status ITEM_READY and no lists.
[[nodiscard]] ItemRecord *item_record_new();
// Releases the four lists with their texts, then the record. Null is ignored.
void item_record_free(ItemRecord *record);
// Copies text into a fixed-capacity field, cutting it to at most capacity - 1 bytes without
// splitting a GBK double-byte character.
void item_record_copy_text(char *field, int capacity, const char *text);
// The "状态" cell text of a status: "", "下载中", "跳过" or "完成".
const char *item_status_text(int status);
