// Reads an item image data block (UTF-8) on standard input, takes it the way the add dialog does
// (converted to GBK, cut to the field's capacity, trimmed, parsed, the name cut to a title) and prints
// the item as one line of JSON in UTF-8:
//     {"result":0,"title":"...","page":"...","main":[...],"colours":[...],"names":[...],"desc":[...],
//      "mainVideos":[...],"descVideos":[...]}
// The browser tests of the data page feed it the blocks that the page makes.
#include "base/ptrlist.h"
#include "commands/add_by_data.h"
#include "items/data_block.h"
#include "items/item_record.h"
#include "text/charset.h"
#include "text/text.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string json_text(const char *gbk) {
    std::string out = "\"";
    for (char c : gbk_to_utf8_or_same(gbk)) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string json_list(const PtrList *list) {
    std::string out = "[";
    for (int i = 0; list != nullptr && i < list->count; i++) {
        if (i > 0) out += ',';
        out += json_text(static_cast<const char *>(list->items[i]));
    }
    return out + "]";
}

} // namespace

int main() {
    std::string utf8((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    std::string text = utf8_to_gbk_or_same(utf8);
    char *trimmed = text_trim(text.data());

    DataBlock block;
    DataBlockResult result = data_block_parse(trimmed, strlen(trimmed), &block);
    char title[ITEM_TITLE_SIZE];
    item_record_copy_text(title, ITEM_TITLE_SIZE, block.name);
    printf("{\"result\":%d,\"title\":%s,\"page\":%s,\"main\":%s,\"colours\":%s,\"names\":%s,\"desc\":%s,"
           "\"mainVideos\":%s,\"descVideos\":%s}\n",
           static_cast<int>(result), json_text(title).c_str(), json_text(block.pageAddress).c_str(),
           json_list(block.mainImages).c_str(), json_list(block.colourImages).c_str(),
           json_list(block.colourNames).c_str(), json_list(block.descImages).c_str(),
           json_list(block.mainVideos).c_str(), json_list(block.descVideos).c_str());
    data_block_release(&block);
    return result == DATA_BLOCK_READ ? 0 : 1;
}
