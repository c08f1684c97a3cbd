// The task object: two tasks in one process share nothing (state, gate, how they end), the gate
// holds only while its own task is paused, and a task run over an empty list ends as finished with
// its worker gone.
#include "download/download_task.h"
#include "download/download_worker.h"
#include "items/item_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Writes what it saw where the test can read it after the worker released the observer.
struct Seen {
    int started = -1;
    TaskEndReason reason = TASK_END_FAILED;
    std::atomic<int> released{0};
};

class EndWatcher : public TaskObserver {
  public:
    explicit EndWatcher(Seen &seen) : seen_(seen) {}
    ~EndWatcher() override { seen_.released++; }
    void task_started(int count) override { seen_.started = count; }
    void item_started(const ItemEvent &) override {}
    void picture_started(const PictureEvent &) override {}
    void picture_saved(const PictureEvent &) override {}
    void picture_failed(const PictureEvent &) override {}
    void address_saving(const ItemEvent &) override {}
    void item_finished(const ItemEvent &) override {}
    void task_failed(TaskFailure, PictureKind) override {}
    void task_ended(const TaskEnd &end) override { seen_.reason = end.reason; }

  private:
    Seen &seen_;
};

TEST(DownloadTask, TwoTasksShareNothing) {
    DownloadOptions options{};
    options.jobs = 3;
    DownloadTask first(options);
    DownloadTask second(DownloadOptions{});
    EXPECT_EQ(first.options().jobs, 3);
    EXPECT_EQ(second.options().jobs, 0);

    first.set_state(TASK_RUNNING);
    second.set_state(TASK_RUNNING);
    first.exit_when_done();
    ASSERT_TRUE(first.change_state(TASK_RUNNING, TASK_STOPPING));
    EXPECT_GE(first.stop_requested_at(), 0);
    EXPECT_TRUE(first.stopping());

    EXPECT_FALSE(second.stopping());
    EXPECT_EQ(second.stop_requested_at(), -1);
    EXPECT_FALSE(second.exits_when_done());
    EXPECT_FALSE(second.change_state(TASK_STOPPING, TASK_IDLE)) << "the state is its own";
}

TEST(DownloadTask, TheGateHoldsOnlyWhileItsOwnTaskIsPaused) {
    DownloadTask paused(DownloadOptions{});
    DownloadTask running(DownloadOptions{});
    paused.set_state(TASK_PAUSED);
    running.set_state(TASK_RUNNING);
    running.gate_pass(); // returns at once: the other task's pause is not this one's

    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        paused.gate_pass();
        passed = true;
    });
    while (!paused.gate_holding())
        std::this_thread::yield();
    EXPECT_FALSE(passed.load());
    ASSERT_TRUE(paused.change_state(TASK_PAUSED, TASK_STOPPING)); // a stop lets a paused worker go
    waiter.join();
    EXPECT_TRUE(passed.load());
    EXPECT_FALSE(paused.gate_holding());
}

TEST(DownloadTask, AnEmptyListFinishesAndTheWorkerLetsGoOfItsObserver) {
    item_list_clear();
    auto task = std::make_shared<DownloadTask>(DownloadOptions{});
    EXPECT_TRUE(task->wait_idle(0)) << "no worker before run";
    task->set_state(TASK_RUNNING);
    Seen seen;
    ASSERT_TRUE(download_task_run(task, std::make_unique<EndWatcher>(seen)));
    ASSERT_TRUE(task->wait_idle(10000));
    EXPECT_EQ(seen.started, 0);
    EXPECT_EQ(seen.reason, TASK_END_FINISHED);
    EXPECT_EQ(task->state(), TASK_IDLE);
    EXPECT_EQ(seen.released.load(), 1);
}

} // namespace
