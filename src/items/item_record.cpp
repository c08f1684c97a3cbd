#include "items/item_record.h"

#include "base/alloc.h"
#include "text/text.h"

#include <cstdlib>
#include <cstring>

ItemRecord *item_record_new() {
    auto *record = static_cast<ItemRecord *>(base_calloc(1, sizeof(ItemRecord)));
    record->status = ITEM_READY;
    return record;
}

void item_record_free(ItemRecord *record) {
    if (record == nullptr) return;
    ptrlist_free(record->mainImages, 1);
    ptrlist_free(record->colourNames, 1);
    ptrlist_free(record->colourImages, 1);
    ptrlist_free(record->descImages, 1);
    free(record);
}

void item_record_copy_text(char *field, int capacity, const char *text) {
    if (capacity <= 0) return;
    if (text == nullptr) text = "";
    text_copy_cut(field, static_cast<size_t>(capacity), text, strlen(text));
}

const char *item_status_text(int status) {
    switch (status) {
    case ITEM_DOWNLOADING:
        return "下载中";
    case ITEM_SKIPPED:
        return "跳过";
    case ITEM_DONE:
        return "完成";
    default:
        return "";
    }
}
