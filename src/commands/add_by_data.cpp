#include "commands/add_by_data.h"

#include "app/settings_store.h"
#include "app/site.h"
#include "app/version.h"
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

// The text up to a zero byte (as a text box holds it), trimmed. A paste of any length is read whole:
// a cut would drop blocks without a word and break the last one in the middle.
std::string trimmed(std::string field) {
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
ItemId append_item(const std::function<ItemId(ItemRecord)> &append, const DataBlock &block,
                   std::string title) {
    ItemRecord record;
    record.title = std::move(title);
    record.pageAddress = item_record_cut_text(block.pageAddress, ITEM_ADDRESS_SIZE);
    record.mainImages = texts_of(block.mainImages);
    record.colourImages = texts_of(block.colourImages);
    record.descImages = texts_of(block.descImages);
    record.colourNames = texts_of(block.colourNames);
    record.mainVideos = texts_of(block.mainVideos);
    record.descVideos = texts_of(block.descVideos);
    return append(std::move(record));
}

// Checks one block and appends its item. nullptr when it was added (its id in *id), else the reason
// it was refused.
const char *add_block(const std::function<ItemId(ItemRecord)> &append, const std::string &text,
                      bool checkDescImages, ItemId *id) {
    DataBlock block;
    DataBlockResult result = data_block_parse(text.data(), text.size(), &block);
    const char *refusal = nullptr;
    std::string pageAddress;
    std::string title;
    if (result != DATA_BLOCK_READ || block.name[0] == '\0' || block.mainImages->count == 0) {
        refusal = ADD_REFUSED_FORMAT;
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
        *id = append_item(append, block, std::move(title));
    }
    data_block_release(&block);
    return refusal;
}

// The refused blocks of a paste, separated by empty lines as they were pasted. Lines end with CR LF,
// as a multi-line text box of the window system holds them.
std::string refused_blocks_text(const std::vector<AddRefusal> &refused) {
    std::string text;
    for (const AddRefusal &block : refused) {
        if (!text.empty()) text += "\r\n\r\n";
        for (char c : block.block) {
            if (c == '\n') text += '\r';
            text += c;
        }
    }
    return text;
}

// What happened to a paste of several blocks: how many were added, and for each refused block its
// place in the paste and the first line of its reason.
std::string refusal_report(const std::vector<AddRefusal> &refused, size_t added) {
    std::string report;
    if (added > 0)
        report =
            "已添加 " + std::to_string(added) + " 个宝贝。下面这些宝贝的数据被拒绝，已留在输入框中：\n\n";
    else
        report = "所有宝贝的数据都被拒绝：\n\n";
    // A paste of thousands of refused blocks would make a box taller than the screen: the first ones
    // are named, the others counted; all of them are in the field.
    for (size_t at = 0; at < refused.size() && at < ADD_REFUSALS_NAMED; at++) {
        std::string reason = refused[at].reason;
        reason = reason.substr(0, reason.find('\n'));
        report += "第 " + std::to_string(refused[at].place) + " 个宝贝（第 " +
                  std::to_string(refused[at].line) + " 行）：" + reason + "\n";
    }
    if (refused.size() > ADD_REFUSALS_NAMED)
        report += "另有 " + std::to_string(refused.size() - ADD_REFUSALS_NAMED) +
                  " 个宝贝的数据被拒绝，也已留在输入框中。\n";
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

AddResult add_text_to_list(std::string text, bool checkDescImages,
                           const std::function<ItemId(ItemRecord)> &append) {
    struct Pasted {
        int line;
        std::string text;
    };
    std::vector<Pasted> blocks;
    data_block_split_each(trimmed(std::move(text)), [&blocks](int line, const std::string &block) {
        blocks.push_back(Pasted{line, block});
    });
    AddResult result;
    for (size_t at = 0; at < blocks.size(); at++) {
        ItemId id{};
        const char *refusal = add_block(append, blocks[at].text, checkDescImages, &id);
        if (refusal == nullptr)
            result.added.push_back(id);
        else
            result.refused.push_back(
                AddRefusal{static_cast<int>(at) + 1, blocks[at].line, std::move(blocks[at].text), refusal});
    }
    return result;
}

bool add_by_data_add(Ui &ui) {
    bool checkDescImages = ui.check_get(ID_ADD_CHECK_DESC_COUNT) != 0;
    // The list's view and the window's figures follow each row added by themselves.
    AddResult result =
        add_text_to_list(ui.text_get(ID_ADD_DATA_FIELD), checkDescImages,
                         [](ItemRecord record) { return item_list_append(std::move(record)); });
    if (result.empty()) {
        refuse(ui, ADD_REFUSED_EMPTY);
        return false;
    }
    if (!result.added.empty()) settings_write_dword(SETTING_CHECK_DESC_COUNT, checkDescImages ? 1 : 0);
    if (result.refused.empty()) {
        ui.dialog_close(UI_ADD_DIALOG);
        return true;
    }
    if (result.added.empty() && result.refused.size() == 1) {
        refuse(ui, result.refused[0].reason);
        return false;
    }
    // Only the refused blocks stay in the field: the user mends them and adds again, and the added
    // ones cannot go in twice.
    if (!result.added.empty()) ui.text_set(ID_ADD_DATA_FIELD, refused_blocks_text(result.refused).c_str());
    refuse(ui, refusal_report(result.refused, result.added.size()).c_str());
    return false;
}
