/*
 * Cuts item texts to a byte capacity, with both cutting functions sharing one cut, and builds the
 * status cell's wording.
 */
#include "items/item_record.h"

#include "text/text.h"

#include <cstring>

void item_record_copy_text(char *field, int capacity, const char *text) {
    if (capacity <= 0) return;
    if (text == nullptr) text = "";
    text_copy_cut(field, static_cast<size_t>(capacity), text, strlen(text));
}

std::string item_record_cut_text(const char *text, int capacity) {
    // Without this return, a capacity of 0 would leave the buffer empty and the final string built
    // from an invalid pointer.
    if (capacity <= 0) return std::string();
    std::vector<char> field(static_cast<size_t>(capacity));
    item_record_copy_text(field.data(), capacity, text);
    // Only the text's own bytes are kept: a record lives as long as its row.
    return std::string(field.data());
}

const char *item_status_text(int status) {
    switch (status) {
    case ITEM_DOWNLOADING:
        return "下载中";
    case ITEM_SKIPPED:
        return "跳过";
    case ITEM_DONE:
        return "完成";
    // ITEM_READY lands here too, so a waiting row's cell stays blank, as for unknown values.
    default:
        return "";
    }
}

std::string item_status_cell_text(int status, int failedPictures) {
    std::string text = item_status_text(status);
    if (status == ITEM_DONE && failedPictures > 0)
        text += "（" + std::to_string(failedPictures) + " 张失败）";
    return text;
}
