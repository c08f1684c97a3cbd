// Adding item image data blocks to the list. add_text_to_list is the action itself, a function over
// data: text in, what was added and each refusal out; the terminal program calls it and prints the
// result. The rest is the add-by-data dialog's logic, free of any widget library, which the dialog
// windows (Qt, Win32) call through the Ui interface and which turns the result into message boxes. The
// dialog's controls are ID_ADD_DATA_FIELD (the pasted block), ID_ADD_CHECK_DESC_COUNT
// ("验证宝贝详情细节图数量") and ID_ADD_BUTTON.
#pragma once

#include "items/item_list.h"

#include <functional>
#include <string>
#include <vector>

class Ui;

// How many refused blocks the add dialog's message names one by one; the rest are counted. Every
// refused block stays in the field whatever their number.
inline constexpr size_t ADD_REFUSALS_NAMED = 20;

inline constexpr const char *ADD_BUTTON_CAPTION = "添加到宝贝列表";

// The refusal of a text that holds no block at all.
inline constexpr const char *ADD_REFUSED_EMPTY = "请输入宝贝图片的相关数据";
// The refusal of a block that cannot be read, or has no title or main picture.
inline constexpr const char *ADD_REFUSED_FORMAT = "输入的数据格式有误，请重新输入";

// One refused block: its place among the text's blocks (1-based), the line of the text it begins on,
// its text, and the reason (GBK; its first line is the short form).
struct AddRefusal {
    int place;
    int line;
    std::string block;
    const char *reason;
};

// What adding a text did: the items added, in order, and every block refused. No block at all: both
// are empty (the refusal is ADD_REFUSED_EMPTY).
struct AddResult {
    std::vector<ItemId> added;
    std::vector<AddRefusal> refused;
    bool empty() const { return added.empty() && refused.empty(); }
};

// Adds the blocks of a text (GBK, of any length, trimmed; one block or several separated by empty
// lines) at the end of the item list, each through append (which puts the
// record into the list and returns its id). A block is refused when it cannot be read, has no title
// or main picture, names a page that is not a plain web address, has no description picture while
// checkDescImages is set, or its item (title or folder) is in the list already.
AddResult add_text_to_list(std::string text, bool checkDescImages,
                           const std::function<ItemId(ItemRecord)> &append);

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
// reason (for several blocks: the refused ones with their places in the paste, the first
// ADD_REFUSALS_NAMED by name and the others counted), the field keeps every refused block and nothing
// else, it is focused, and false is returned.
bool add_by_data_add(Ui &ui);
