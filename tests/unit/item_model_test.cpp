// The core's item list on its own: order, ids that outlive their rows, the titles index and the status
// counts that the window's captions and the terminal program's summary read.
#include "items/item_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ItemModel : public ::testing::Test {
  protected:
    void SetUp() override { item_list_clear(); }
    void TearDown() override { item_list_clear(); }

    static ItemId add(const std::string &title, int status = ITEM_READY) {
        ItemRecord record;
        record.title = title;
        return item_list_append(std::move(record), status);
    }
    static std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const ItemRow &row : item_list_rows())
            out.push_back(row.record->title);
        return out;
    }
};

using Texts = std::vector<std::string>;

TEST_F(ItemModel, IdsNameTheirItemAfterRowsAboveThemAreDeleted) {
    ItemId a = add("a"), b = add("b"), c = add("c");
    EXPECT_EQ(item_list_row_of(c), 2);
    EXPECT_EQ(item_list_delete_rows({0}), std::vector<int>{0});
    EXPECT_EQ(item_list_row_of(a), -1);
    EXPECT_EQ(item_list_status(a), -1);
    EXPECT_FALSE(item_list_set_status(a, ITEM_DONE)) << "a deleted item takes no status";
    EXPECT_EQ(item_list_row_of(b), 0);
    EXPECT_EQ(item_list_row_of(c), 1);
    EXPECT_TRUE(item_list_set_status(c, ITEM_DONE));
    EXPECT_EQ(item_list_status_at(1), ITEM_DONE);
    ItemId d = add("d");
    EXPECT_GT(d, c) << "an id is never given again";
    EXPECT_EQ(item_list_id_at(2), d);
    EXPECT_EQ(item_list_id_at(3), 0u);
    EXPECT_EQ(item_list_record_at(-1), nullptr);
}

TEST_F(ItemModel, DeletionKeepsTheOrderAndReportsRowsHighestFirst) {
    struct Case {
        const char *name;
        std::vector<int> statuses;
        int deleteStatus; // -2: delete the rows listed
        std::vector<int> rows;
        std::vector<int> deleted;
        Texts kept;
    } cases[] = {
        {"done rows", {ITEM_DONE, ITEM_READY, ITEM_DONE, ITEM_SKIPPED}, ITEM_DONE, {}, {2, 0}, {"t1", "t3"}},
        {"every row", {ITEM_DONE, ITEM_READY}, STATUS_ANY, {}, {1, 0}, {}},
        {"no match", {ITEM_READY}, ITEM_SKIPPED, {}, {}, {"t0"}},
        {"listed, unsorted, repeated, out of range",
         {0, 0, 0, 0},
         -2,
         {3, 1, 3, 9, -1},
         {3, 1},
         {"t0", "t2"}},
    };
    for (const Case &c : cases) {
        item_list_clear();
        for (size_t i = 0; i < c.statuses.size(); i++)
            add("t" + std::to_string(i), c.statuses[i]);
        std::vector<int> deleted =
            c.deleteStatus == -2 ? item_list_delete_rows(c.rows) : item_list_delete_by_status(c.deleteStatus);
        EXPECT_EQ(deleted, c.deleted) << c.name;
        EXPECT_EQ(titles(), c.kept) << c.name;
        EXPECT_EQ(item_list_count(), static_cast<int>(c.kept.size())) << c.name;
    }
}

// The duplicate test of the add action asks the index; it must forget deleted titles and keep a
// title that another row still holds.
TEST_F(ItemModel, TitlesIndexFollowsAddsAndDeletes) {
    add("连衣裙");
    add("twin");
    add("twin");
    EXPECT_TRUE(item_list_has_title("连衣裙"));
    EXPECT_FALSE(item_list_has_title("连衣"));
    item_list_delete_rows({1});
    EXPECT_TRUE(item_list_has_title("twin")) << "row 2 still holds it";
    item_list_delete_rows({1});
    EXPECT_FALSE(item_list_has_title("twin"));
    item_list_clear();
    EXPECT_FALSE(item_list_has_title("连衣裙"));
}

// The add action's folder test: a title whose item folder an earlier row's title already gives
// ("a/b" and "a:b" both clean to "a-b"), for as long as such a row is there.
TEST_F(ItemModel, FolderIndexFollowsAddsAndDeletes) {
    add("a/b");
    EXPECT_TRUE(item_list_has_folder_of("a:b"));
    EXPECT_TRUE(item_list_has_folder_of("a b"));
    EXPECT_FALSE(item_list_has_folder_of("ab"));
    add("a*b");
    item_list_delete_rows({0});
    EXPECT_TRUE(item_list_has_folder_of("a:b")) << "row 0 still gives the folder";
    item_list_delete_rows({0});
    EXPECT_FALSE(item_list_has_folder_of("a:b"));
}

TEST_F(ItemModel, StatusCountsAndTheDifferTest) {
    struct Case {
        std::vector<int> statuses;
        bool differ;
    } cases[] = {
        {{}, false},
        {{ITEM_DONE}, false},
        {{ITEM_DONE, ITEM_DONE}, false},
        {{ITEM_READY, ITEM_DONE}, true},
        {{ITEM_SKIPPED, ITEM_SKIPPED, ITEM_READY}, true},
    };
    for (const Case &c : cases) {
        item_list_clear();
        for (int status : c.statuses)
            add("t" + std::to_string(item_list_count()), status);
        EXPECT_EQ(item_list_statuses_differ(), c.differ) << c.statuses.size();
        int done = 0;
        for (int status : c.statuses)
            done += status == ITEM_DONE ? 1 : 0;
        EXPECT_EQ(item_list_count_status(ITEM_DONE), done);
        EXPECT_EQ(item_list_count_status(STATUS_ANY), static_cast<int>(c.statuses.size()));
    }
    ItemId first = item_list_id_at(0);
    item_list_set_status(first, ITEM_DONE);
    EXPECT_EQ(item_list_count_status(ITEM_SKIPPED), 1);
    EXPECT_EQ(item_list_count_status(ITEM_DONE), 1);
    item_list_reset_status();
    EXPECT_EQ(item_list_count_status(ITEM_READY), 3);
    EXPECT_FALSE(item_list_statuses_differ());
}

TEST_F(ItemModel, ATaskBeginsWithEveryRowNotDoneReady) {
    add("a", ITEM_DONE);
    add("b", ITEM_DOWNLOADING); // left by a task that was stopped
    add("c", ITEM_SKIPPED);
    std::vector<ItemRow> rows = item_list_begin_task();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, ITEM_DONE);
    EXPECT_EQ(rows[1].status, ITEM_READY);
    EXPECT_EQ(rows[2].status, ITEM_READY);
    EXPECT_EQ(item_list_count_status(ITEM_READY), 2);
}

// An item done with failed pictures keeps the value 完成 (counted, deleted and exported as done) while
// its cell names the failures; a task passes over it, and only the retry makes it, and no other row,
// ready again. Any other status change forgets the count.
TEST_F(ItemModel, ItemsDoneWithFailedPicturesAreMarkedAndMadeReadyAgain) {
    ItemId failed = add("failed");
    ItemId whole = add("whole");
    add("skipped", ITEM_SKIPPED);
    ASSERT_TRUE(item_list_set_done(failed, 2));
    ASSERT_TRUE(item_list_set_done(whole, 0));
    EXPECT_EQ(item_list_count_status(ITEM_DONE), 2);
    EXPECT_EQ(item_list_status_text_at(0), "完成（2 张失败）");
    EXPECT_EQ(item_list_status_text_at(1), "完成");
    EXPECT_EQ(item_list_status_text_at(2), "跳过");
    EXPECT_EQ(item_list_status_text_at(3), "");
    EXPECT_EQ(item_list_count_failed(), 1);

    std::vector<ItemRow> rows = item_list_begin_task();
    EXPECT_EQ(rows[0].status, ITEM_DONE);
    EXPECT_EQ(rows[0].failedPictures, 2);

    EXPECT_EQ(item_list_ready_failed(), 1);
    EXPECT_EQ(item_list_status(failed), ITEM_READY);
    EXPECT_EQ(item_list_status(whole), ITEM_DONE);
    EXPECT_EQ(item_list_count_failed(), 0);
    EXPECT_EQ(item_list_ready_failed(), 0);

    item_list_set_done(failed, 1);
    item_list_set_status(failed, ITEM_DOWNLOADING);
    item_list_set_status(failed, ITEM_DONE);
    EXPECT_EQ(item_list_status_text_at(0), "完成") << "a new run's status forgets the old count";
    item_list_set_done(failed, 1);
    item_list_reset_status();
    EXPECT_EQ(item_list_count_failed(), 0);
}

// A worker keeps the record it is downloading even when the row goes away under it.
TEST_F(ItemModel, ARecordOutlivesItsDeletedRow) {
    ItemRecord record;
    record.title = "kept";
    record.mainImages = {"http://img/1.jpg"};
    item_list_append(std::move(record));
    ItemShared held = item_list_record_at(0);
    item_list_clear();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->mainImages, Texts{"http://img/1.jpg"});
}

TEST(ItemRecordCut, TitlesAreCutOnACharacterBoundary) {
    std::string title = "a";
    for (int i = 0; i < 200; i++)
        title += "\xBA\xEC"; // 红
    EXPECT_EQ(item_record_cut_text(title.c_str(), ITEM_TITLE_SIZE).size(), 255u);
    EXPECT_EQ(item_record_cut_text(title.c_str() + 1, ITEM_TITLE_SIZE).size(), 254u);
    EXPECT_EQ(item_record_cut_text("short", ITEM_TITLE_SIZE), "short");
}

} // namespace
