/*
 * Appends records to the item list and returns their ids; a title is first cut using
 * ITEM_TITLE_SIZE.
 */
#include "support/item_rows.h"

ItemId add_test_item(ItemRecord record, int status) {
    return item_list_append(std::move(record), status);
}

ItemId add_test_row(const std::string &title, int status, const std::string &page) {
    ItemRecord record;
    record.title = item_record_cut_text(title.c_str(), ITEM_TITLE_SIZE);
    record.pageAddress = page;
    return add_test_item(std::move(record), status);
}
