#include "support/item_rows.h"

#include "ui/ui.h"

ItemId add_test_item(Ui &ui, ItemRecord record, int status) {
    std::string title = record.title;
    ItemId id = item_list_append(std::move(record), status);
    int row = item_list_row_of(id);
    ui.list_insert(row, title.c_str());
    ui.list_status_text_set(row, "");
    return id;
}

ItemId add_test_row(Ui &ui, const std::string &title, int status, const std::string &page) {
    ItemRecord record;
    record.title = item_record_cut_text(title.c_str(), ITEM_TITLE_SIZE);
    record.pageAddress = page;
    return add_test_item(ui, std::move(record), status);
}
