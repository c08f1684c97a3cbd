// The desktop program's list and its one-window lock when the program is ended with kill -9: a child
// process that keeps the list as the program does is killed in the middle of a task, and the list is
// read again as the next start reads it.
#include "commands/list_keeping.h"
#include "items/item_list.h"
#include "items/list_store.h"
#include "platform/instance_lock.h"
#include "support/child_process.h"
#include "support/fake_ui.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class KeptListTest : public ::testing::Test {
  protected:
    void TearDown() override {
        list_store_close();
        item_list_clear();
    }
    ScratchDir dir;
    std::string path = dir.file("items.sqlite3");
};

TEST_F(KeptListTest, KilledDuringATaskTheListComesBackAndTheItemUnderWayIsFetchedAgain) {
    const int count = 300;
    {
        ChildProcess driver(LIST_DRIVER, {"task", path, std::to_string(count)});
        ASSERT_TRUE(driver.await_output("row 100\n")) << driver.output();
        driver.kill_hard();
        EXPECT_EQ(driver.wait(), 128 + 9);
    }

    ListStoreOpened opened = list_store_open(path.c_str());
    ASSERT_EQ(opened.outcome, LIST_STORE_RESTORED) << opened.message;
    ASSERT_EQ(item_list_count(), count);
    // Rows finish in order: the finished ones come first, every other one is ready (none is left
    // "下载中"), and at least the rows before the one under way at the kill are finished.
    int done = item_list_count_status(ITEM_DONE);
    EXPECT_GE(done, 100);
    EXPECT_LT(done, count);
    for (int row = 0; row < count; row++) {
        EXPECT_EQ(item_list_record_at(row)->title, "item " + std::to_string(row));
        EXPECT_EQ(item_list_status_at(row), row < done ? ITEM_DONE : ITEM_READY) << "row " << row;
    }
    list_store_close();
    item_list_clear();

    // The next start goes on from the first row not finished.
    ChildProcess again(LIST_DRIVER, {"task", path, std::to_string(count)});
    EXPECT_EQ(again.wait(), 0);
    std::string output = again.output();
    EXPECT_EQ(output.find("restored 300\nrow " + std::to_string(done) + "\n"), 0u) << output.substr(0, 200);
    EXPECT_NE(output.find("all done"), std::string::npos);
    list_store_open(path.c_str());
    EXPECT_EQ(item_list_count_status(ITEM_DONE), count);
}

TEST_F(KeptListTest, OneWindowHoldsTheLockAndAKilledOneLeavesNoStaleLock) {
    std::string lockPath = dir.file(LIST_LOCK_NAME);
    {
        InstanceLock first, second;
        EXPECT_EQ(first.acquire(lockPath.c_str()), INSTANCE_LOCK_HELD);
        EXPECT_EQ(second.acquire(lockPath.c_str()), INSTANCE_LOCK_TAKEN);
    }
    ChildProcess holder(LIST_DRIVER, {"lock", lockPath});
    ASSERT_TRUE(holder.await_output("held\n")) << holder.output();

    // A second start while the first runs says so and ends.
    FakeUi ui;
    EXPECT_FALSE(list_keeping_claim(ui, dir.path()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ALREADY_RUNNING_TEXT);

    holder.kill_hard();
    holder.wait();
    InstanceLock after;
    EXPECT_EQ(after.acquire(lockPath.c_str()), INSTANCE_LOCK_HELD);
}

} // namespace
