#include "items/add_by_data.h"

#include "app/settings_store.h"
#include "app/site.h"
#include "app/version.h"
#include "items/data_block.h"
#include "items/item_list.h"
#include "net/web_address.h"
#include "platform/fs.h"
#include "text/file_name.h"
#include "text/text.h"
#include "ui/control_ids.h"
#include "ui/ui.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const char MSG_EMPTY[] = "请输入宝贝图片的相关数据";
const char MSG_FORMAT[] = "输入的数据格式有误，请重新输入";
const char MSG_NO_DESC_IMAGES[] =
    "宝贝描述细节图数量为 0\n\n原因分析：\n可能在获取宝贝图片相关数据时，网页中宝贝详情的细节图没有显示出来。"
    "\n\n解决方案：\n回到浏览器页面，检查宝贝详情中的细节图是否显示，然后重新获取数据。";
const char MSG_DUPLICATE[] = "宝贝名称已存在";
const char MSG_PAGE_ADDRESS[] =
    "宝贝地址不是有效的网址：只接受以 http:// 或 https:// 开头、带有域名的网址。\n\n"
    "请回到浏览器页面，重新获取数据。";

void refuse(Ui &ui, const char *message) {
    ui.message_box(UI_ADD_DIALOG, message, "提示", UI_ICON_WARNING, UI_BUTTONS_OK);
    ui.control_focus(ID_ADD_DATA_FIELD);
}

// The data field's text, cut to the dialog's capacity and trimmed, into buffer (ADD_DATA_TEXT_SIZE).
size_t read_trimmed(Ui &ui, char *buffer) {
    std::string field = ui.text_get(ID_ADD_DATA_FIELD);
    size_t length = std::min(field.size(), static_cast<size_t>(ADD_DATA_TEXT_SIZE - 1));
    memcpy(buffer, field.data(), length);
    buffer[length] = '\0';
    char *trimmed = text_trim(buffer);
    length = strlen(trimmed);
    memmove(buffer, trimmed, length + 1);
    return length;
}

// Hands the block's lists over to a new record at the end of the list.
void append_item(Ui &ui, DataBlock *block, const char *title) {
    ItemRecord *record = item_record_new();
    item_record_copy_text(record->title, ITEM_TITLE_SIZE, title);
    item_record_copy_text(record->pageAddress, ITEM_ADDRESS_SIZE, block->pageAddress);
    record->mainImages = block->mainImages;
    record->colourImages = block->colourImages;
    record->descImages = block->descImages;
    record->colourNames = block->colourNames;
    block->mainImages = block->colourImages = block->descImages = block->colourNames = nullptr;
    item_list_append(ui, record);
    item_list_changed(ui);
}

// An item whose title cleans to an earlier item's folder name ("a/b" and "a:b", or on Windows "AB" and
// "ab") would write into that item's folder and replace its pictures.
bool folder_taken(Ui &ui, const char *title) {
    for (int row = item_list_count(ui) - 1; row >= 0; row--) {
        const ItemRecord *record = item_list_record_at(ui, row);
        if (record != nullptr && item_folder_names_clash(record->title, title, PLATFORM_WINDOWS_NAMES))
            return true;
    }
    return false;
}

} // namespace

void add_by_data_reset(Ui &ui) {
    ui.text_set(ID_ADD_DATA_FIELD, "");
    ui.text_set(ID_ADD_BUTTON, ADD_BUTTON_CAPTION);
    ui.control_enable(ID_ADD_BUTTON, true);
    int check = 1;
    settings_read_dword(SETTING_CHECK_DESC_COUNT, &check);
    ui.check_set(ID_ADD_CHECK_DESC_COUNT, check != 0 ? 1 : 0);
    ui.control_focus(ID_ADD_DATA_FIELD);
}

std::string add_by_data_page_address() {
    char query[64];
    snprintf(query, sizeof query, "/getDuvariImagesURL.asp?v=%0.1f&", PROGRAM_VERSION);
    return site_address(query);
}

void add_by_data_open_data_page(Ui &ui) {
    ui.open_program_page(add_by_data_page_address().c_str());
}

bool add_by_data_add(Ui &ui) {
    std::vector<char> buffer(ADD_DATA_TEXT_SIZE);
    size_t length = read_trimmed(ui, buffer.data());
    if (length == 0) {
        refuse(ui, MSG_EMPTY);
        return false;
    }

    DataBlock block;
    DataBlockResult result = data_block_parse(buffer.data(), length, &block);
    buffer = std::vector<char>();
    if (result != DATA_BLOCK_READ || block.name[0] == '\0' || block.mainImages->count == 0) {
        data_block_release(&block);
        refuse(ui, MSG_FORMAT);
        return false;
    }
    // The page address is opened in the browser and written to files: only a plain http(s) address
    // in its normal form is kept, and a block with any other one is refused whole.
    std::string pageAddress;
    if (block.pageAddress[0] != '\0' && !web_address_normalise(block.pageAddress, pageAddress)) {
        data_block_release(&block);
        refuse(ui, MSG_PAGE_ADDRESS);
        return false;
    }
    text_copy_cut(block.pageAddress, DATA_BLOCK_TEXT_SIZE, pageAddress.c_str(), pageAddress.size());
    bool checkDescImages = ui.check_get(ID_ADD_CHECK_DESC_COUNT) != 0;
    if (checkDescImages && block.descImages->count == 0) {
        data_block_release(&block);
        refuse(ui, MSG_NO_DESC_IMAGES);
        return false;
    }
    // The duplicate test looks at the title the item would get, so a name longer than a title can
    // hold does not slip past it and share a folder with its twin.
    char title[ITEM_TITLE_SIZE];
    item_record_copy_text(title, ITEM_TITLE_SIZE, block.name);
    if (item_list_has_title(ui, title) || folder_taken(ui, title)) {
        data_block_release(&block);
        refuse(ui, MSG_DUPLICATE);
        return false;
    }
    append_item(ui, &block, title);
    settings_write_dword(SETTING_CHECK_DESC_COUNT, checkDescImages ? 1 : 0);
    ui.dialog_close(UI_ADD_DIALOG);
    return true;
}
