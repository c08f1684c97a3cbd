#include "commands/add_by_data.h"

#include "app/settings_store.h"
#include "app/site.h"
#include "app/version.h"
#include "commands/list_commands.h"
#include "items/data_block.h"
#include "items/data_block_split.h"
#include "net/web_address.h"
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

// The data field's text, cut to the dialog's capacity (up to a zero byte, as a text box holds it) and
// trimmed.
std::string read_trimmed(Ui &ui) {
    std::string field = ui.text_get(ID_ADD_DATA_FIELD);
    if (field.size() > static_cast<size_t>(ADD_DATA_TEXT_SIZE - 1)) field.resize(ADD_DATA_TEXT_SIZE - 1);
    return std::string(text_trim(field.data()));
}

std::vector<std::string> texts_of(const PtrList *list) {
    std::vector<std::string> texts;
    if (list == nullptr) return texts;
    texts.reserve(static_cast<size_t>(list->count));
    for (int at = 0; at < list->count; at++)
        texts.emplace_back(static_cast<const char *>(ptrlist_get(list, at)));
    return texts;
}

// Copies the block's texts into a new record at the end of the list.
void append_item(Ui &ui, const DataBlock &block, std::string title) {
    ItemRecord record;
    record.title = std::move(title);
    record.pageAddress = item_record_cut_text(block.pageAddress, ITEM_ADDRESS_SIZE);
    record.mainImages = texts_of(block.mainImages);
    record.colourImages = texts_of(block.colourImages);
    record.descImages = texts_of(block.descImages);
    record.colourNames = texts_of(block.colourNames);
    record.mainVideos = texts_of(block.mainVideos);
    record.descVideos = texts_of(block.descVideos);
    list_add_item(ui, std::move(record));
}

// One block of a paste: where it begins, its text, and why it was refused (null when it was added).
struct PastedBlock {
    int line;
    std::string text;
    const char *refusal;
};

// Checks one block and appends its item. nullptr when it was added, else the reason it was refused.
const char *add_block(Ui &ui, const std::string &text, bool checkDescImages) {
    DataBlock block;
    DataBlockResult result = data_block_parse(text.data(), text.size(), &block);
    const char *refusal = nullptr;
    std::string pageAddress;
    std::string title;
    if (result != DATA_BLOCK_READ || block.name[0] == '\0' || block.mainImages->count == 0) {
        refusal = MSG_FORMAT;
    } else if (block.pageAddress[0] != '\0' && !web_address_normalise(block.pageAddress, pageAddress)) {
        // The page address is opened in the browser and written to files: only a plain http(s)
        // address in its normal form is kept, and a block with any other one is refused whole.
        refusal = MSG_PAGE_ADDRESS;
    } else if (checkDescImages && block.descImages->count == 0) {
        refusal = MSG_NO_DESC_IMAGES;
    } else {
        // The duplicate test looks at the title the item would get, so a name longer than a title can
        // hold does not slip past it and share a folder with its twin.
        title = item_record_cut_text(block.name, ITEM_TITLE_SIZE);
        if (item_list_has_title(title) || item_list_has_folder_of(title)) refusal = MSG_DUPLICATE;
    }
    if (refusal == nullptr) {
        text_copy_cut(block.pageAddress, DATA_BLOCK_TEXT_SIZE, pageAddress.c_str(), pageAddress.size());
        append_item(ui, block, std::move(title));
    }
    data_block_release(&block);
    return refusal;
}

// The refused blocks of a paste, separated by empty lines as they were pasted. Lines end with CR LF,
// as a multi-line text box of the window system holds them.
std::string refused_blocks_text(const std::vector<PastedBlock> &blocks) {
    std::string text;
    for (const PastedBlock &block : blocks) {
        if (block.refusal == nullptr) continue;
        if (!text.empty()) text += "\r\n\r\n";
        for (char c : block.text) {
            if (c == '\n') text += '\r';
            text += c;
        }
    }
    return text;
}

// What happened to a paste of several blocks: how many were added, and for each refused block its
// place in the paste and the first line of its reason.
std::string refusal_report(const std::vector<PastedBlock> &blocks, int added) {
    std::string report;
    if (added > 0)
        report =
            "已添加 " + std::to_string(added) + " 个宝贝。下面这些宝贝的数据被拒绝，已留在输入框中：\n\n";
    else
        report = "所有宝贝的数据都被拒绝：\n\n";
    for (size_t at = 0; at < blocks.size(); at++) {
        if (blocks[at].refusal == nullptr) continue;
        std::string reason = blocks[at].refusal;
        reason = reason.substr(0, reason.find('\n'));
        report += "第 " + std::to_string(at + 1) + " 个宝贝（第 " + std::to_string(blocks[at].line) +
                  " 行）：" + reason + "\n";
    }
    report += "\n请改正后再点“添加到宝贝列表”。";
    return report;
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
    std::string text = read_trimmed(ui);
    std::vector<PastedBlock> blocks;
    data_block_split_each(text, [&blocks](int line, const std::string &block) {
        blocks.push_back(PastedBlock{line, block, nullptr});
    });
    std::string().swap(text);
    if (blocks.empty()) {
        refuse(ui, MSG_EMPTY);
        return false;
    }
    bool checkDescImages = ui.check_get(ID_ADD_CHECK_DESC_COUNT) != 0;
    int added = 0;
    for (PastedBlock &block : blocks) {
        block.refusal = add_block(ui, block.text, checkDescImages);
        if (block.refusal == nullptr) added++;
    }
    if (added > 0) settings_write_dword(SETTING_CHECK_DESC_COUNT, checkDescImages ? 1 : 0);
    if (added == static_cast<int>(blocks.size())) {
        ui.dialog_close(UI_ADD_DIALOG);
        return true;
    }
    if (blocks.size() == 1) {
        refuse(ui, blocks[0].refusal);
        return false;
    }
    // Only the refused blocks stay in the field: the user mends them and adds again, and the added
    // ones cannot go in twice.
    if (added > 0) ui.text_set(ID_ADD_DATA_FIELD, refused_blocks_text(blocks).c_str());
    refuse(ui, refusal_report(blocks, added).c_str());
    return false;
}
