// Puts items into the core's item list with any status, as adding through a window leaves them; the
// views observing the list show them by themselves.
#pragma once

#include "items/item_list.h"

#include <string>

ItemId add_test_item(ItemRecord record, int status = ITEM_READY);
// An item with only a title and a page address.
ItemId add_test_row(const std::string &title, int status = ITEM_READY, const std::string &page = "");
