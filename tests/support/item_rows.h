// Puts items into the core's item list with their rows in a view, as adding through a window leaves
// them but with any status (the status cell stays empty, as a freshly added row's does).
#pragma once

#include "items/item_list.h"

#include <string>

class Ui;

ItemId add_test_item(Ui &ui, ItemRecord record, int status = ITEM_READY);
// An item with only a title and a page address.
ItemId add_test_row(Ui &ui, const std::string &title, int status = ITEM_READY, const std::string &page = "");
