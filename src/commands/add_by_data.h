// The add-by-data dialog's logic, free of any widget library: the dialog window (Qt, or the terminal
// program's prompt) calls these through the Ui interface. The dialog's controls are ID_ADD_DATA_FIELD
// (the pasted block), ID_ADD_CHECK_DESC_COUNT ("验证宝贝详情细节图数量") and ID_ADD_BUTTON.
#pragma once

#include <string>

class Ui;

// Capacity of the text read from the data field: at most 131071 bytes and a terminating zero.
inline constexpr int ADD_DATA_TEXT_SIZE = 131072;

inline constexpr const char *ADD_BUTTON_CAPTION = "添加到宝贝列表";

// Puts the dialog back to its opening state: an empty data field, the add button reading
// "添加到宝贝列表" and enabled, the check box from the stored check_desc_img_count (ticked when
// absent). Then focuses the data field.
void add_by_data_reset(Ui &ui);

// The data page of the maker's site that prepares a block for the item in the browser:
// <site>/getDuvariImagesURL.asp?v=8.0&
std::string add_by_data_page_address();

// The dialog's link: opens the data page in the browser; the dialog stays open.
void add_by_data_open_data_page(Ui &ui);

// The add button: reads the pasted text, one block or several separated by empty lines, and checks
// each. Every block that passes becomes an item at the end of the list (the count, the controls and
// the clean-up caption refreshed); the check box state is stored once one was added. When all were
// added the dialog closes and true is returned. Otherwise a message box owned by the dialog gives the
// reason (for several blocks: each refused one with its place in the paste), the field keeps only
// the refused blocks, it is focused, and false is returned.
bool add_by_data_add(Ui &ui);
