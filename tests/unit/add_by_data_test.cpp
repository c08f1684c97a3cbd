#include "app/settings_store.h"
#include "commands/add_by_data.h"
#include "commands/list_commands.h"
#include "commands/list_watch.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "support/fake_ui.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char MSG_FORMAT[] = "输入的数据格式有误，请重新输入";
const char BLOCK[] = "羊毛衫\nhttp://img/m1.jpg;http://img/m2.jpg,http://img/c1.jpg,http://img/d1.jpg,"
                     "%E7%BA%A2%E8%89%B2,https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D7";

class AddByData : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_install_store(&store);
        ui.checks[ID_ADD_CHECK_DESC_COUNT] = 1;
    }
    void TearDown() override { settings_install_store(nullptr); }

    bool add(const std::string &text) {
        ui.texts[ID_ADD_DATA_FIELD] = text;
        return add_by_data_add(ui);
    }

    // A refusal: one warning owned by the dialog, nothing added, the text kept, the field focused.
    void expect_refused(const std::string &text, const char *message) {
        size_t shown = ui.messages.size();
        size_t rows = ui.rows.size();
        EXPECT_FALSE(add(text));
        ASSERT_EQ(ui.messages.size(), shown + 1);
        const FakeMessage &box = ui.messages.back();
        EXPECT_EQ(box.text, message);
        EXPECT_EQ(box.caption, "提示");
        EXPECT_EQ(box.owner, UI_ADD_DIALOG);
        EXPECT_EQ(box.icon, UI_ICON_WARNING);
        EXPECT_EQ(box.buttons, UI_BUTTONS_OK);
        EXPECT_EQ(ui.focused, ID_ADD_DATA_FIELD);
        EXPECT_EQ(ui.rows.size(), rows);
        EXPECT_TRUE(ui.closedDialogs.empty());
        EXPECT_EQ(ui.texts[ID_ADD_DATA_FIELD], text);
    }

    FakeUi ui;
    WindowTask task;
    ListWatch watch{ui, task}; // the window's figures follow the rows added
    MemorySettingsStore store;
};

TEST_F(AddByData, BlockBecomesOneReadyItemAndTheDialogCloses) {
    ASSERT_TRUE(add(std::string("\r\n  ") + BLOCK + "\r\n\r\n")); // trimmed first
    ASSERT_EQ(ui.rows.size(), 1u);
    EXPECT_EQ(ui.rows[0].title, "羊毛衫");
    EXPECT_EQ(ui.rows[0].status, "");
    ItemShared record = item_list_record_at(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->title, "羊毛衫");
    EXPECT_EQ(record->pageAddress, "https://item.taobao.com/item.htm?id=7");
    EXPECT_EQ(item_list_status_at(0), ITEM_READY);
    EXPECT_EQ(record->mainImages, (std::vector<std::string>{"http://img/m1.jpg", "http://img/m2.jpg"}));
    EXPECT_EQ(record->colourImages, std::vector<std::string>{"http://img/c1.jpg"});
    EXPECT_EQ(record->colourNames, std::vector<std::string>{"红色"});
    EXPECT_EQ(record->descImages, std::vector<std::string>{"http://img/d1.jpg"});
    EXPECT_EQ(ui.statusParts[0], "1 个宝贝");
    EXPECT_EQ(ui.texts[ID_CLEANUP], CLEANUP_CAPTION_CLEAR);
    EXPECT_TRUE(ui.enabled[ID_START]); // the controls were refreshed for the new row
    EXPECT_EQ(ui.closedDialogs, std::vector<UiWindow>{UI_ADD_DIALOG});
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AddByData, RefusalsKeepTheDialogOpen) {
    expect_refused("", "请输入宝贝图片的相关数据");
    expect_refused(" \t\r\n ", "请输入宝贝图片的相关数据");
    expect_refused("羊毛衫 http://m,http://c,http://d,x", MSG_FORMAT);    // no line break
    expect_refused("羊毛衫\nhttp://m,http://c,http://d", MSG_FORMAT);     // two commas
    expect_refused("羊毛衫\n//img/m.jpg;ftp://m,,http://d,", MSG_FORMAT); // no usable main image
    expect_refused("羊毛衫\nhttp://m,http://c,,x",
                   "宝贝描述细节图数量为 0\n\n原因分析：\n可能在获取宝贝图片相关数据时，"
                   "网页中宝贝详情的细节图没有显示出来。\n\n解决方案：\n回到浏览器页面，"
                   "检查宝贝详情中的细节图是否显示，然后重新获取数据。");
    ASSERT_TRUE(add(BLOCK));
    ui.closedDialogs.clear();
    expect_refused(BLOCK, "宝贝名称已存在");
}

TEST_F(AddByData, ClearedCheckBoxAcceptsNoDescriptionImagesAndIsRemembered) {
    ui.checks[ID_ADD_CHECK_DESC_COUNT] = 0;
    ASSERT_TRUE(add("羊毛衫\nhttp://m,http://c,,x"));
    EXPECT_TRUE(item_list_record_at(0)->descImages.empty());
    int stored = -1;
    ASSERT_EQ(settings_read_dword(SETTING_CHECK_DESC_COUNT, &stored), 1);
    EXPECT_EQ(stored, 0);

    ui.checks[ID_ADD_CHECK_DESC_COUNT] = 1;
    add_by_data_reset(ui);
    EXPECT_EQ(ui.checks[ID_ADD_CHECK_DESC_COUNT], 0);
}

TEST_F(AddByData, ResetEmptiesTheFieldAndTicksTheBoxWhenNothingIsStored) {
    ui.texts[ID_ADD_DATA_FIELD] = "old text";
    ui.texts[ID_ADD_BUTTON] = "something else";
    ui.enabled[ID_ADD_BUTTON] = false;
    ui.checks[ID_ADD_CHECK_DESC_COUNT] = 0;
    add_by_data_reset(ui);
    EXPECT_EQ(ui.texts[ID_ADD_DATA_FIELD], "");
    EXPECT_EQ(ui.texts[ID_ADD_BUTTON], "添加到宝贝列表");
    EXPECT_TRUE(ui.enabled[ID_ADD_BUTTON]);
    EXPECT_EQ(ui.checks[ID_ADD_CHECK_DESC_COUNT], 1);
    EXPECT_EQ(ui.focused, ID_ADD_DATA_FIELD);

    settings_install_store(nullptr); // no store at all reads as "absent"
    ui.checks[ID_ADD_CHECK_DESC_COUNT] = 0;
    add_by_data_reset(ui);
    EXPECT_EQ(ui.checks[ID_ADD_CHECK_DESC_COUNT], 1);
}

// A name longer than a title holds is compared as the title it would become.
TEST_F(AddByData, TitleIsCutAndDuplicatesAreFoundByTheCutTitle) {
    std::string longName(300, 'x');
    ASSERT_TRUE(add(longName + "\nhttp://m,,http://d,"));
    EXPECT_EQ(ui.rows[0].title, longName.substr(0, ITEM_TITLE_SIZE - 1));
    ui.closedDialogs.clear();
    expect_refused(longName + "y\nhttp://m,,http://d,", "宝贝名称已存在");
}

// The page address is form-encoded in the block, so it can decode to anything: only a plain http(s)
// address is kept, in its normal form; a block with any other one is refused whole.
TEST_F(AddByData, PageAddressIsKeptOnlyAsAPlainHttpAddress) {
    const char *const refused[] = {
        "file%3A%2F%2F%2FC%3A%2Fx.exe", "%5C%5Chost%5Cshare%5Cx.exe",          "javascript%3Aalert(1)",
        "item.taobao.com%2Fitem.htm",   "http%3A%2F%2Fuser%40evil.example%2F",
    };
    for (const char *address : refused) {
        std::string block = std::string("t\nhttp://m,,http://d,,") + address;
        expect_refused(block,
                       "宝贝地址不是有效的网址：只接受以 http:// 或 https:// 开头、带有域名的网址。\n\n"
                       "请回到浏览器页面，重新获取数据。");
    }
    struct Kept {
        const char *field, *address;
    } kept[] = {
        {"https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D7%22+--gpu-launcher%3D%22cmd+%2Fc+calc%22+%0D%0Ax",
         "https://item.taobao.com/item.htm?id=7%22%20--gpu-launcher=%22cmd%20/c%20calc%22%20%0D%0Ax"},
        {"HTTP%3A%2F%2FShop.Example%3A8080", "http://shop.example:8080/"},
        {"", ""},
    };
    for (const Kept &k : kept) {
        FakeUi fresh;
        fresh.texts[ID_ADD_DATA_FIELD] = std::string("t\nhttp://m,,http://d,,") + k.field;
        fresh.checks[ID_ADD_CHECK_DESC_COUNT] = 1;
        ASSERT_TRUE(add_by_data_add(fresh)) << k.field;
        EXPECT_EQ(item_list_record_at(0)->pageAddress, k.address);
    }
}

// Titles that differ only in bytes a folder name cannot hold would share one folder, and the later
// item would replace the earlier one's pictures: the later one is refused as a duplicate title is.
TEST_F(AddByData, TitleWhoseFolderNameIsTakenIsRefused) {
    struct Case {
        const char *first, *second;
        bool refused;
    } cases[] = {
        {"a/b", "a:b", true},
        {"a?b", "a b", true},
        {"a\x01-", "a\x7F-", true},
        {"a.b", "a-b", false},
        {"乗", "\x81-", false}, // the trail byte 0x5C belongs to the character, it is no separator
        {"Ab", "aB", PLATFORM_WINDOWS_NAMES},
    };
    for (const Case &c : cases) {
        FakeUi fresh;
        fresh.checks[ID_ADD_CHECK_DESC_COUNT] = 0;
        fresh.texts[ID_ADD_DATA_FIELD] = std::string(c.first) + "\nhttp://m,,,";
        ASSERT_TRUE(add_by_data_add(fresh)) << c.first;
        fresh.texts[ID_ADD_DATA_FIELD] = std::string(c.second) + "\nhttp://m,,,";
        EXPECT_EQ(add_by_data_add(fresh), !c.refused) << c.first << " then " << c.second;
        EXPECT_EQ(fresh.rows.size(), c.refused ? 1u : 2u) << c.second;
        if (c.refused) {
            ASSERT_FALSE(fresh.messages.empty());
            EXPECT_EQ(fresh.messages.back().text, "宝贝名称已存在");
        }
    }
}

// Large texts (128 KiB) built to make the pattern retry at every byte: each must come back with the
// format error. Both matchers walk them in linear time.
TEST_F(AddByData, LargeBacktrackingPastesEndInTheFormatError) {
    const size_t size = 131071;
    auto repeat = [size](const std::string &unit, const std::string &tail) {
        std::string text;
        while (text.size() + tail.size() < size)
            text += unit;
        text.resize(size - tail.size());
        return text + tail;
    };
    const std::vector<std::string> pastes = {
        repeat("x\n", ",,"),                     // many lines, too few commas after them
        repeat("x,", "x"),                       // many commas, no line break
        std::string(size - 3, 'x') + "\n,,",     // one long line and two commas
        repeat("x\r\r", "\n,,,"),                // broken line ends, then commas
        "x" + std::string(size - 2, '\r') + "y", // one name, then broken line ends without a comma
    };
    for (const std::string &paste : pastes) {
        ASSERT_EQ(paste.size(), size);
        expect_refused(paste, MSG_FORMAT);
    }
    // A name, then empty lines without a comma: two blocks, both refused.
    EXPECT_FALSE(add("x" + std::string(size - 2, '\n') + "y"));
    EXPECT_EQ(ui.messages.back().text.rfind("所有宝贝的数据都被拒绝", 0), 0u);
    EXPECT_TRUE(ui.rows.empty());
}

std::string item_block(const std::string &title, const char *desc = "http://img/d1.jpg") {
    return title + "\r\nhttp://img/m1.jpg,http://img/c1.jpg," + desc + ",%E7%BA%A2%E8%89%B2";
}

// Several items pasted at once, separated by empty lines, as the data page copies its list.
TEST_F(AddByData, SeveralBlocksOfOnePasteBecomeItemsInTheirOrder) {
    ASSERT_TRUE(
        add(item_block("一") + "\r\n\r\n" + item_block("二") + "\n \t\n\n" + item_block("三") + "\r\n"));
    ASSERT_EQ(ui.rows.size(), 3u);
    EXPECT_EQ(ui.rows[0].title, "一");
    EXPECT_EQ(ui.rows[1].title, "二");
    EXPECT_EQ(ui.rows[2].title, "三");
    EXPECT_EQ(item_list_record_at(2)->colourNames, std::vector<std::string>{"红色"});
    EXPECT_EQ(ui.statusParts[0], "3 个宝贝");
    EXPECT_EQ(ui.closedDialogs, std::vector<UiWindow>{UI_ADD_DIALOG});
    EXPECT_TRUE(ui.messages.empty());
}

// The blocks that pass are added; each refused one is named by its place and line, and only those
// stay in the field, so that adding again after a fix cannot add the others twice.
TEST_F(AddByData, RefusedBlocksOfAPasteAreReportedByPlaceAndStayInTheField) {
    std::string broken = "坏的\r\nhttp://m,http://c";
    std::string paste = item_block("一") + "\r\n\r\n" + broken + "\r\n\r\n" + item_block("二") + "\r\n\r\n" +
                        item_block("一") + "\r\n\r\n" + item_block("三", "");
    EXPECT_FALSE(add(paste));
    ASSERT_EQ(ui.rows.size(), 2u);
    EXPECT_EQ(ui.rows[0].title, "一");
    EXPECT_EQ(ui.rows[1].title, "二");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].owner, UI_ADD_DIALOG);
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_WARNING);
    EXPECT_EQ(ui.messages[0].text, "已添加 2 个宝贝。下面这些宝贝的数据被拒绝，已留在输入框中：\n\n"
                                   "第 2 个宝贝（第 4 行）：" +
                                       std::string(MSG_FORMAT) +
                                       "\n"
                                       "第 4 个宝贝（第 10 行）：宝贝名称已存在\n"
                                       "第 5 个宝贝（第 13 行）：宝贝描述细节图数量为 0\n"
                                       "\n请改正后再点“添加到宝贝列表”。");
    EXPECT_EQ(ui.texts[ID_ADD_DATA_FIELD],
              broken + "\r\n\r\n" + item_block("一") + "\r\n\r\n" + item_block("三", ""));
    EXPECT_EQ(ui.focused, ID_ADD_DATA_FIELD);
    EXPECT_TRUE(ui.closedDialogs.empty());
    int stored = -1;
    EXPECT_EQ(settings_read_dword(SETTING_CHECK_DESC_COUNT, &stored), 1); // one was added: remembered

    // Mended, the rest goes in and the dialog closes.
    ASSERT_TRUE(add(item_block("四") + "\r\n\r\n" + item_block("三")));
    EXPECT_EQ(ui.rows.size(), 4u);
    EXPECT_EQ(ui.closedDialogs, std::vector<UiWindow>{UI_ADD_DIALOG});
}

// A paste far longer than a text box's usual limit (1,200 blocks, over 300 KB) is read whole: every
// good block is added, including those past the first 131,071 bytes, and every refused block stays in
// the field whole; the message names the first ones and counts the others.
TEST_F(AddByData, APasteOfAnyLengthIsReadWhole) {
    const std::string pad = ";http://img.example/" + std::string(200, 'd') + ".jpg";
    std::string paste;
    std::string kept;
    size_t refused = 0;
    const int blocks = 1200;
    for (int at = 1; at <= blocks; at++) {
        std::string block = at % 50 == 0
                                ? "坏的" + std::to_string(at) + "\r\nhttp://m,http://c"
                                : item_block("宝贝" + std::to_string(at), ("http://img/d.jpg" + pad).c_str());
        if (at % 50 == 0) {
            kept += (kept.empty() ? "" : "\r\n\r\n") + block;
            refused++;
        }
        paste += (paste.empty() ? "" : "\r\n\r\n") + block;
    }
    ASSERT_GT(paste.size(), 300000u);
    EXPECT_FALSE(add(paste));
    ASSERT_EQ(ui.rows.size(), blocks - refused);
    EXPECT_EQ(ui.rows.back().title, "宝贝1199");
    EXPECT_EQ(ui.texts[ID_ADD_DATA_FIELD], kept);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string &report = ui.messages[0].text;
    EXPECT_EQ(report.rfind("已添加 1176 个宝贝。", 0), 0u) << report;
    EXPECT_NE(report.find("第 1000 个宝贝（第 2998 行）：" + std::string(MSG_FORMAT) + "\n"),
              std::string::npos);
    EXPECT_EQ(report.find("第 1050 个宝贝"), std::string::npos) << "only the first 20 are named";
    EXPECT_NE(report.find("另有 4 个宝贝的数据被拒绝，也已留在输入框中。"), std::string::npos) << report;
}

// The action itself, without a dialog: the items added in order, each refusal with its place, line and
// reason, and an empty text as neither.
TEST_F(AddByData, AddingTextReturnsWhatWasAddedAndEachRefusal) {
    auto append = [](ItemRecord record) { return item_list_append(std::move(record)); };
    std::string paste = item_block("一") + "\r\n\r\n坏的\r\nhttp://m,http://c\r\n\r\n" + item_block("一") +
                        "\r\n\r\n" + item_block("二");
    AddResult result = add_text_to_list(paste, true, append);
    ASSERT_EQ(result.added.size(), 2u);
    EXPECT_EQ(item_list_row_of(result.added[0]), 0);
    EXPECT_EQ(item_list_row_of(result.added[1]), 1);
    EXPECT_EQ(item_list_record_at(1)->title, "二");
    ASSERT_EQ(result.refused.size(), 2u);
    EXPECT_EQ(result.refused[0].place, 2);
    EXPECT_EQ(result.refused[0].line, 4);
    EXPECT_EQ(result.refused[0].block, "坏的\nhttp://m,http://c"); // line ends as the splitter gives them
    EXPECT_STREQ(result.refused[0].reason, MSG_FORMAT);
    EXPECT_EQ(result.refused[1].place, 3);
    EXPECT_STREQ(result.refused[1].reason, "宝贝名称已存在");
    EXPECT_TRUE(ui.messages.empty()) << "the action shows nothing";

    EXPECT_TRUE(add_text_to_list(" \r\n ", true, append).empty());
    EXPECT_EQ(item_list_count(), 2);
}

// When no block of several passes, nothing changes: the whole text stays as it was pasted.
TEST_F(AddByData, PasteWithNoUsableBlockKeepsItsText) {
    std::string paste = item_block("一", "") + "\n\n" + "没有第二行";
    expect_refused(
        paste, "所有宝贝的数据都被拒绝：\n\n第 1 个宝贝（第 1 行）：宝贝描述细节图数量为 0\n"
               "第 2 个宝贝（第 4 行）：输入的数据格式有误，请重新输入\n\n请改正后再点“添加到宝贝列表”。");
    int stored = -1;
    EXPECT_EQ(settings_read_dword(SETTING_CHECK_DESC_COUNT, &stored), 0); // nothing added: not stored
}

TEST(AddByDataPage, AddressOnTheConfiguredSite) {
    platform_setenv("TAMBERLOW_SITE", "http://127.0.0.1:9/");
    EXPECT_EQ(add_by_data_page_address(), "http://127.0.0.1:9/getDuvariImagesURL.asp?v=8.0&");

    FakeUi ui;
    add_by_data_open_data_page(ui);
    EXPECT_EQ(ui.openedPages, std::vector<std::string>{"http://127.0.0.1:9/getDuvariImagesURL.asp?v=8.0&"});
    EXPECT_TRUE(ui.closedDialogs.empty());
    platform_setenv("TAMBERLOW_SITE", nullptr);
}

} // namespace
