/*
 * Exercises how copied text becomes rows in the item list and lines in the log. The parameterised
 * cases hand text to clipboard_take_text with an append callback, then compare the list titles and
 * the returned lines. The ClipboardWatch tests go through clipboard_text_copied, which also writes
 * the log control and follows stored settings, so that fixture puts an in-memory store in place
 * around each test. Both groups build their input with the same two-line block helper.
 */
#include "app/settings_store.h"
#include "commands/clipboard_watch.h"
#include "commands/list_commands.h"
#include "commands/list_watch.h"
#include "download/download_task.h"
#include "support/fake_ui.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a name line and one line of five comma-separated fields: main image, colour image,
// description image, colour name, page address. The last two are percent-encoded. An empty desc
// leaves two commas in a row, so the later fields keep their places.
std::string block(const std::string &name, const std::string &desc = "http://img/d1.jpg",
                  const std::string &page = "https%3A%2F%2Fitem.taobao.com%2Fitem.htm%3Fid%3D7") {
    return name + "\nhttp://img/" + name + "-m1.jpg,http://img/c1.jpg," + desc + ",%E7%BA%A2%E8%89%B2," +
           page;
}

const std::string THREE = block("羊毛衫") + "\n\n" + block("围巾") + "\r\n\r\n" + block("手套") + "\n";

struct TakeCase {
    const char *name;
    std::string text;
    bool checkDescImages;
    std::vector<std::string> titles; // the list afterwards
    // Expected log text in order: the count of added items comes before the refusals.
    std::vector<std::string> lines;
};

// GoogleTest finds this through the namespace of TakeCase; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const TakeCase &c, std::ostream *out) {
    *out << c.name;
}

class ClipboardTakeCases : public ::testing::TestWithParam<TakeCase> {
  protected:
    FakeUi ui;
};

TEST_P(ClipboardTakeCases, AddsTheBlocksAndLogsEachRefusal) {
    const TakeCase &c = GetParam();
    ClipboardTake take = clipboard_take_text(c.text, TASK_IDLE, c.checkDescImages, [](ItemRecord record) {
        return item_list_append(std::move(record));
    });
    std::vector<std::string> titles;
    for (const FakeRow &row : ui.rows)
        titles.push_back(row.title);
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(take.added.size(), c.titles.size());
    EXPECT_EQ(take.lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ClipboardTakeCases,
    ::testing::Values(
        TakeCase{"three blocks", THREE, true, {"羊毛衫", "围巾", "手套"}, {"剪贴板：已添加 3 个宝贝"}},
        TakeCase{"one block in spaces",
                 "  \r\n" + block("羊毛衫") + "\r\n ",
                 true,
                 {"羊毛衫"},
                 {"剪贴板：已添加 1 个宝贝"}},
        // What a user copies all day: none of it is item data, and none of it leaves a trace.
        TakeCase{"a sentence", "今天的价格是 35 元", true, {}, {}},
        TakeCase{"an address", "https://item.taobao.com/item.htm?id=7", true, {}, {}},
        TakeCase{"spreadsheet cells", "名称\n甲,乙,丙,丁", true, {}, {}},
        TakeCase{"only spaces", " \r\n\t ", true, {}, {}},
        TakeCase{"paragraphs", "第一段\n\n第二段,有,三个,逗号", true, {}, {}},
        TakeCase{"no description pictures, check on",
                 block("羊毛衫", ""),
                 true,
                 {},
                 {"剪贴板：没有添加“羊毛衫”：宝贝描述细节图数量为 0"}},
        TakeCase{"no description pictures, check off",
                 block("羊毛衫", ""),
                 false,
                 {"羊毛衫"},
                 {"剪贴板：已添加 1 个宝贝"}},
        TakeCase{"page address of another scheme",
                 block("羊毛衫", "http://img/d1.jpg", "javascript%3Aalert(1)"),
                 true,
                 {},
                 {"剪贴板：没有添加“羊毛衫”：宝贝地址不是有效的网址：只接受以 http:// 或 https:// "
                  "开头、带有域名的网址。"}},
        TakeCase{
            "the same item twice in one copy",
            block("羊毛衫") + "\n\n" + block("羊毛衫"),
            true,
            {"羊毛衫"},
            {"剪贴板：已添加 1 个宝贝", "剪贴板：没有添加“羊毛衫”（第 2 个宝贝，第 4 行）：宝贝名称已存在"}},
        // Once the text is item data, a paragraph that cannot be read is a block gone wrong.
        TakeCase{
            "a block cut short among good ones",
            block("羊毛衫") + "\n\n围巾\nhttp://img/m.jpg\n\n" + block("手套"),
            true,
            {"羊毛衫", "手套"},
            {"剪贴板：已添加 2 个宝贝", "剪贴板：没有添加“围巾”（第 2 个宝贝，第 4 行）：数据格式有误"}}));

class ClipboardWatch : public ::testing::Test {
  protected:
    void SetUp() override { settings_install_store(&store); }
    // Runs before the members are destroyed, so the settings code is not left pointing at a dead
    // store.
    void TearDown() override { settings_install_store(nullptr); }

    // The log's lines without their times.
    std::vector<std::string> log_lines() {
        std::vector<std::string> lines;
        const std::string &log = ui.texts[ID_LOG];
        for (size_t at = 0; at < log.size();) {
            size_t end = log.find("\r\n", at);
            // Drops nine bytes, the time and its separator. The loop counts on a CR LF after each
            // line, because the next start is worked out from that break.
            lines.push_back(log.substr(at + 9, end - at - 9));
            at = end + 2;
        }
        return lines;
    }

    FakeUi ui;
    WindowTask task;
    // Must stay declared after ui and task, which it is built from.
    ListWatch watch{ui, task}; // the window's figures follow the rows added
    MemorySettingsStore store;
};

TEST_F(ClipboardWatch, TheSameCopyTwiceAddsNothingTheSecondTimeAndSaysWhy) {
    EXPECT_EQ(clipboard_text_copied(ui, TASK_IDLE, THREE), 3);
    // The first three rows are still listed, so each name is now a duplicate.
    EXPECT_EQ(clipboard_text_copied(ui, TASK_IDLE, THREE), 0);
    ASSERT_EQ(ui.rows.size(), 3u);
    EXPECT_EQ(ui.statusParts[0], "3 个宝贝");
    EXPECT_TRUE(ui.enabled[ID_START]);
    EXPECT_EQ(log_lines(), (std::vector<std::string>{
                               "剪贴板：已添加 3 个宝贝",
                               "剪贴板：没有添加“羊毛衫”（第 1 个宝贝，第 1 行）：宝贝名称已存在",
                               "剪贴板：没有添加“围巾”（第 2 个宝贝，第 4 行）：宝贝名称已存在",
                               "剪贴板：没有添加“手套”（第 3 个宝贝，第 7 行）：宝贝名称已存在",
                           }));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ClipboardWatch, TextWithoutABlockLeavesNoTrace) {
    EXPECT_EQ(clipboard_text_copied(ui, TASK_IDLE, "随便复制的一段话\n\nhttp://example.com/a.jpg"), 0);
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(ui.texts[ID_LOG], "");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ClipboardWatch, DuringATaskNothingIsAddedAndOneLineSaysSo) {
    for (int state : {TASK_RUNNING, TASK_PAUSED, TASK_STOPPING}) {
        // The three states share one fixture, so the earlier state's line has to go before the
        // comparison.
        ui.texts[ID_LOG].clear();
        EXPECT_EQ(clipboard_text_copied(ui, state, THREE), 0);
        // Text that is no item data adds no line, which is why the log holds one line after two
        // calls.
        EXPECT_EQ(clipboard_text_copied(ui, state, "不是宝贝数据"), 0);
        EXPECT_TRUE(ui.rows.empty());
        EXPECT_EQ(log_lines(), std::vector<std::string>{
                                   "剪贴板：正在下载，复制的 3 个宝贝没有添加；下载结束后请再复制一次"});
    }
}

TEST_F(ClipboardWatch, OffTakesNothingAndOnWhenNothingIsStored) {
    EXPECT_TRUE(clipboard_watch_is_on());
    clipboard_watch_store(false);
    EXPECT_FALSE(clipboard_watch_is_on());
    EXPECT_EQ(clipboard_text_copied(ui, TASK_IDLE, THREE), 0);
    EXPECT_TRUE(ui.rows.empty());
    EXPECT_EQ(ui.texts[ID_LOG], "");
    clipboard_watch_store(true);
    EXPECT_EQ(clipboard_text_copied(ui, TASK_IDLE, THREE), 3);
}

TEST_F(ClipboardWatch, TheAddDialogsStoredDescriptionCheckApplies) {
    std::string noDesc = block("羊毛衫", "");
    EXPECT_EQ(clipboard_text_copied(ui, TASK_IDLE, noDesc), 0); // ticked when nothing is stored
    // Zero stands for the unticked box; the text refused above is then accepted.
    settings_write_dword(SETTING_CHECK_DESC_COUNT, 0);
    EXPECT_EQ(clipboard_text_copied(ui, TASK_IDLE, noDesc), 1);
}

} // namespace
