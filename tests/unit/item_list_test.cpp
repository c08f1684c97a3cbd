/*
 * Tests the list commands and the item list beneath them against a fake window. The fixture builds
 * that window, a task and a watch over both, and each test fills the list through add(), runs a
 * command and then compares two sides: what the list holds and what the fake's rows, captions,
 * status parts and message boxes show. Export tests queue the save dialog's answer before the
 * command runs, then read the written file back. The last test needs no window and checks how long
 * titles are cut.
 */
#include "commands/list_commands.h"
#include "commands/list_watch.h"
#include "download/download_task.h"

#include "support/fake_ui.h"
#include "support/fixture_paths.h"
#include "support/item_rows.h"
#include "ui/control_ids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ItemListTest : public ::testing::Test {
  protected:
    FakeUi ui;
    WindowTask task;
    // Declared after ui and task because members are constructed in order and destroyed in
    // reverse: both exist for the whole life of the watch built from them.
    ListWatch watch{ui, task};

    void add(const char *title, int status = ITEM_READY, const char *address = "") {
        add_test_row(title, status, address);
    }

    // Reads the fake window's rows and not the item list, so a comparison with it shows that a
    // change of the list reached the window.
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const FakeRow &row : ui.rows)
            out.push_back(row.title);
        return out;
    }

    // Only adds to the selection: rows that are not named keep the state they had.
    void select(std::initializer_list<int> rows) {
        for (int row : rows)
            ui.list_selected_set(row, true);
    }

    // Binary mode keeps CR LF as written on every platform. A file that cannot be opened reads as
    // an empty string.
    static std::string read_file(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

using Titles = std::vector<std::string>;

TEST_F(ItemListTest, AppendKeepsOrderAndRecordPerRow) {
    add("a");
    add("b");
    // Stops the test on a wrong count, before the record of row 1 is dereferenced.
    ASSERT_EQ(item_list_count(), 2);
    EXPECT_EQ(titles(), (Titles{"a", "b"}));
    EXPECT_EQ(item_list_record_at(1)->title, "b");
    EXPECT_EQ(item_list_record_at(2), nullptr);
    EXPECT_EQ(item_list_record_at(-1), nullptr);
    EXPECT_EQ(ui.rows[0].status, "");
    EXPECT_TRUE(item_list_has_title("a"));
    EXPECT_FALSE(item_list_has_title("A"));
}

TEST_F(ItemListTest, CleanupCaptionFollowsStatuses) {
    list_update_cleanup_caption(ui);
    EXPECT_EQ(ui.texts[ID_CLEANUP], CLEANUP_CAPTION_CLEAR); // empty list
    add("one", ITEM_DONE);
    list_update_cleanup_caption(ui);
    EXPECT_EQ(ui.texts[ID_CLEANUP], CLEANUP_CAPTION_CLEAR); // one row, whatever its status
    add("two", ITEM_READY);
    add("three", ITEM_DONE);
    list_update_cleanup_caption(ui);
    EXPECT_EQ(ui.texts[ID_CLEANUP], CLEANUP_CAPTION_MENU);

    // No caption update is called after this: the deletion itself has to bring the rows, the
    // caption and the count text up to date.
    item_list_delete_by_status(ITEM_DONE);
    EXPECT_EQ(titles(), (Titles{"two"}));
    EXPECT_EQ(ui.texts[ID_CLEANUP], CLEANUP_CAPTION_CLEAR);
    EXPECT_EQ(ui.statusParts[0], "1 个宝贝");
}

// A caption left at "清理宝贝 ▼" would clear the whole list at the next press, with no menu.
TEST_F(ItemListTest, ResetRecomputesTheCaption) {
    add("a", ITEM_DONE);
    add("b", ITEM_READY);
    list_update_cleanup_caption(ui);
    EXPECT_EQ(ui.rows[0].status, "完成");
    // Two rows remain, but both are now ready, so the caption returns to the clearing one without
    // a separate update.
    list_reset_status(ui);
    EXPECT_EQ(item_list_status_at(0), ITEM_READY);
    EXPECT_EQ(ui.rows[0].status, "");
    EXPECT_EQ(ui.texts[ID_CLEANUP], CLEANUP_CAPTION_CLEAR);
    EXPECT_FALSE(item_list_statuses_differ());
}

TEST_F(ItemListTest, SelectInvertAndDeleteSelected) {
    for (const char *t : {"r0", "r1", "r2", "r3"})
        add(t);
    select({0, 2});
    EXPECT_EQ(list_first_selected(ui), 0);
    // Of four rows, 0 and 2 were selected, so 1 and 3 are afterwards; deleting those leaves r0 and
    // r2.
    list_invert_selection(ui);
    std::vector<bool> selected;
    for (const FakeRow &row : ui.rows)
        selected.push_back(row.selected);
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(list_first_selected(ui), 1);

    list_delete_selected(ui);
    EXPECT_EQ(titles(), (Titles{"r0", "r2"}));
    EXPECT_EQ(ui.statusParts[0], "2 个宝贝");
    EXPECT_EQ(list_first_selected(ui), -1);
}

TEST_F(ItemListTest, DeletingEverySelectedRowClearsLikeTheCleanupButton) {
    add("a");
    add("b");
    list_select_all(ui);
    // Set by hand so that the false expected below proves a refresh and not merely a default
    // value.
    ui.enabled[ID_START] = true;
    list_delete_selected(ui);
    EXPECT_EQ(item_list_count(), 0);
    EXPECT_EQ(ui.statusParts[0], "0 个宝贝");
    EXPECT_FALSE(ui.enabled[ID_START]); // the control states were refreshed too
    EXPECT_FALSE(ui.enabled[ID_EXPORT_ADDRESSES]);
    EXPECT_EQ(ui.statusParts[1], "");
}

TEST_F(ItemListTest, ExportWritesAddressesSeparatedByCrLf) {
    ScratchDir dir;
    add("a", ITEM_DONE, "https://item.example.com/a?id=1");
    add("b", ITEM_READY, "https://item.example.com/b?x=%E7%BA%A2");
    // An empty address still takes its line. With the done filter the rows are a, c and d, which
    // gives a, CR LF, nothing, CR LF, d, and no line end after the last.
    add("c", ITEM_DONE, "");
    add("d", ITEM_DONE, "https://item.example.com/d");
    struct Case {
        int filter;
        std::string expected;
    } cases[] = {
        {STATUS_ANY, "https://item.example.com/a?id=1\r\nhttps://item.example.com/b?x=%E7%BA%A2\r\n\r\n"
                     "https://item.example.com/d"},
        {ITEM_DONE, "https://item.example.com/a?id=1\r\n\r\nhttps://item.example.com/d"},
    };
    for (const Case &c : cases) {
        // The filter is part of the name, so each case reads back its own file.
        std::string path = dir.file("out" + std::to_string(c.filter) + ".txt");
        ui.saveAnswers.push_back(path);
        list_export_addresses(ui, c.filter);
        EXPECT_EQ(read_file(path), c.expected) << c.filter;
        EXPECT_NE(ui.texts[ID_LOG].find("宝贝地址已保存到 " + path), std::string::npos);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ItemListTest, ExportCancelledOrUncreatable) {
    add("a", ITEM_READY, "x");
    list_export_addresses(ui, STATUS_ANY); // no answer: the dialog is cancelled
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.texts[ID_LOG], "");

    ScratchDir dir;
    // The folders in this path were not created, so the file cannot be opened for writing.
    ui.saveAnswers.push_back(dir.file("no/such/folder.txt"));
    list_export_addresses(ui, STATUS_ANY);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "fopen() error!");
    EXPECT_EQ(ui.messages[0].caption, "错误");
    EXPECT_EQ(ui.messages[0].icon, UI_ICON_ERROR);
    EXPECT_EQ(ui.texts[ID_LOG], "");
}

TEST_F(ItemListTest, ExportToAFullDiskIsReportedNotLogged) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that refuses every write, as /dev/full does";
#endif
    FILE *probe = fopen("/dev/full", "wb");
    if (probe == nullptr) GTEST_SKIP() << "/dev/full is not available here";
    fclose(probe);
    // Opening /dev/full succeeds and only writing fails. With buffered output, a text this short
    // may not meet the error until the stream is flushed or closed, so success cannot be judged
    // from the open alone.
    add("a", ITEM_READY, "https://item.example.com/a");
    ui.saveAnswers.push_back("/dev/full");
    list_export_addresses(ui, STATUS_ANY);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "错误");
    EXPECT_EQ(ui.texts[ID_LOG], "");
}

} // namespace

namespace {

TEST(ItemRecordText, LongTitleIsCutOnACharacterBoundary) {
    std::string title;
    title += "a";
    for (int i = 0; i < 200; i++)
        title += "\xBA\xEC"; // 红 × 200 after one ASCII byte: 401 bytes
    char field[ITEM_TITLE_SIZE];
    item_record_copy_text(field, ITEM_TITLE_SIZE, title.c_str());
    EXPECT_EQ(strlen(field), 255u); // 1 + 127 × 2
    // Without the leading ASCII byte the characters start at even offsets, so a plain cut at 255
    // bytes would keep the first half of a character.
    item_record_copy_text(field, ITEM_TITLE_SIZE, title.c_str() + 1);
    EXPECT_EQ(strlen(field), 254u); // 127 characters; the 128th would need byte 256
}

} // namespace
