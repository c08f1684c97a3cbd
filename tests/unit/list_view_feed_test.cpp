// The list views follow the item list by observing it: changes reach a view in the order the list
// made them, with the row numbers they had then, however late the view's thread takes them. The
// fault this guards against: a status written into the row its item held before a delete, which then
// showed in the neighbour that moved up.
#include "support/fake_ui.h"
#include "support/item_rows.h"
#include "ui/list_view_feed.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Cell {
    std::string title;
    int status;
    bool operator==(const Cell &other) const { return title == other.title && status == other.status; }
};

// A view whose thread is busy: the changes wait until the test lets it take them.
class LateView final : public ListViewFeed {
  public:
    LateView() { start_feed(); }
    ~LateView() override { stop_feed(); }

    void take_now() {
        for (const ListViewChange &change : take()) {
            size_t row = static_cast<size_t>(change.row);
            switch (change.kind) {
            case ListViewChange::INSERT:
                cells.insert(cells.begin() + change.row, Cell{change.item.record->title, change.item.status});
                break;
            case ListViewChange::REMOVE:
                cells.erase(cells.begin() + change.row);
                break;
            case ListViewChange::STATUS:
                cells[row].status = change.item.status;
                break;
            case ListViewChange::CLEAR:
                cells.clear();
                break;
            }
        }
    }

    std::vector<Cell> cells;
    int waiting = 0;

  protected:
    void changes_waiting() override { waiting++; }
};

std::vector<Cell> list_cells() {
    std::vector<Cell> cells;
    for (const ItemRow &row : item_list_rows())
        cells.push_back(Cell{row.record->title, row.status});
    return cells;
}

class ListViewFeedTest : public ::testing::Test {
  protected:
    void SetUp() override { item_list_clear(); }
    void TearDown() override { item_list_clear(); }
};

struct Steps {
    const char *name;
    void (*change)(const std::vector<ItemId> &ids);
};

// Each case starts from rows a, b, c, d (ids in that order) and makes the changes while the view's
// thread is busy; once it takes them the view must equal the list.
const Steps CASES[] = {
    {"status of d, then a deleted",
     [](const std::vector<ItemId> &ids) {
         item_list_set_status(ids[3], ITEM_DOWNLOADING);
         item_list_delete_rows({0});
     }},
    {"a and c deleted, then d done",
     [](const std::vector<ItemId> &ids) {
         item_list_delete_rows({0, 2});
         item_list_set_status(ids[3], ITEM_DONE);
     }},
    {"done rows deleted between two statuses",
     [](const std::vector<ItemId> &ids) {
         item_list_set_status(ids[1], ITEM_DONE);
         item_list_set_status(ids[2], ITEM_SKIPPED);
         item_list_delete_by_status(ITEM_DONE);
         item_list_set_status(ids[3], ITEM_DONE);
         add_test_row("e");
     }},
    {"reset after a delete",
     [](const std::vector<ItemId> &ids) {
         item_list_set_status(ids[0], ITEM_DONE);
         item_list_set_status(ids[2], ITEM_DONE);
         item_list_delete_rows({1});
         item_list_reset_status();
         item_list_set_status(ids[3], ITEM_DOWNLOADING);
     }},
    {"cleared and refilled",
     [](const std::vector<ItemId> &) {
         item_list_clear();
         add_test_row("x", ITEM_DONE);
     }},
};

TEST_F(ListViewFeedTest, ALateViewShowsEachStatusInItsOwnRow) {
    for (const Steps &c : CASES) {
        item_list_clear();
        std::vector<ItemId> ids;
        for (const char *title : {"a", "b", "c", "d"})
            ids.push_back(add_test_row(title));
        LateView view;
        view.take_now();
        ASSERT_EQ(view.cells, list_cells()) << c.name;
        c.change(ids);
        EXPECT_GT(view.waiting, 0) << c.name;
        view.take_now();
        EXPECT_EQ(view.cells, list_cells()) << c.name;
    }
}

// A view made while the list holds rows starts with them; once it is gone, the list tells it nothing.
TEST_F(ListViewFeedTest, AViewStartsWithTheRowsThereAndStopsWithItsEnd) {
    add_test_row("a", ITEM_DONE);
    add_test_row("b");
    {
        LateView view;
        EXPECT_EQ(view.waiting, 1);
        view.take_now();
        EXPECT_EQ(view.cells, list_cells());
    }
    add_test_row("c"); // no view to tell: nothing may touch the one that went
    EXPECT_EQ(item_list_count(), 3);
}

// An observer that holds the thread that made the next status change between the change and its
// settling, as a busy window thread would, until the test lets it go.
class Gate final : public ItemListObserver {
  public:
    Gate() { item_list_observe(this); }
    ~Gate() override { item_list_unobserve(this); }

    void added(const ItemRow &, const std::vector<ItemRow> &) override {}
    void deleted(const std::vector<ItemId> &, const std::vector<ItemRow> &) override {}
    void statuses_set(const std::vector<ItemId> &, int, const std::vector<ItemRow> &) override {
        std::lock_guard lock(mutex_);
        if (!armed_) return;
        held_ = true;
        armed_ = false;
        heldThread_ = std::this_thread::get_id();
    }
    void cleared() override {}
    void settled() override {
        std::unique_lock lock(mutex_);
        if (!held_ || std::this_thread::get_id() != heldThread_) return;
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
    }

    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
    }
    void wait_reached() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return reached_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false, held_ = false, reached_ = false;
    std::thread::id heldThread_;
};

// The interleaving that put a status into the neighbour's cell: a worker's status change is made,
// the window deletes a row above before the worker's view update lands, then it lands. The window's
// own delete shows the worker's status in its right row already, and the worker's late turn changes
// nothing.
TEST_F(ListViewFeedTest, AStatusFromAnotherThreadLandsInItsRowAcrossADelete) {
    Gate gate; // observing before the view: the worker is held before the view settles
    FakeUi ui;
    std::vector<ItemId> ids;
    for (const char *title : {"a", "b", "c", "d"})
        ids.push_back(add_test_row(title));
    gate.arm();
    std::thread worker([&] { item_list_set_status(ids[2], ITEM_DOWNLOADING); });
    gate.wait_reached();
    item_list_delete_rows({0});
    {
        std::lock_guard lock(ui.mutex);
        ASSERT_EQ(ui.rows.size(), 3u);
        EXPECT_EQ(ui.rows[1].title, "c");
        EXPECT_EQ(ui.rows[1].status, "下载中");
        EXPECT_EQ(ui.rows[2].status, ""); // d
    }
    gate.release();
    worker.join();
    std::lock_guard lock(ui.mutex);
    EXPECT_EQ(ui.rows[1].status, "下载中");
    EXPECT_EQ(ui.rows[2].title, "d");
    EXPECT_EQ(ui.rows[2].status, "");
}

} // namespace
