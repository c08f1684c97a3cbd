// A download task driven headless: the scripted user interface with the main window's choices set as a
// user would leave them, an in-memory settings store, a download folder of its own, and helpers to
// fill the item list and read back what the task left on disk and in the window.
#pragma once

#include "app/settings_store.h"
#include "commands/window_task.h"
#include "download/task_events.h"
#include "support/fake_ui.h"
#include "support/fixture_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

// One item as a test describes it. Texts are GBK, as inside the program.
struct TestItem {
    std::string title;
    std::vector<std::string> main;
    std::vector<std::string> colour;
    std::vector<std::string> colourNames;
    std::vector<std::string> desc;
    std::string page;
    int status = 0; // ItemStatus
    std::vector<std::string> mainVideos{};
    std::vector<std::string> descVideos{};
};

// Every event of a task as one line ("item_started 1/2", "picture_saved 颜色分类图 2/3 1234", ...), in
// order, and the figures of the task's end.
class EventRecorder : public TaskObserver {
  public:
    std::vector<std::string> lines();
    TaskEnd end();
    // The bytes of every picture_progress, in order (kept apart from lines: how many come depends
    // on timing).
    std::vector<unsigned long long> progress();

    void task_started(int count) override;
    void item_started(const ItemEvent &item) override;
    void picture_started(const PictureEvent &picture) override;
    void picture_saved(const PictureEvent &picture) override;
    void picture_failed(const PictureEvent &picture) override;
    void picture_progress(const PictureEvent &picture, unsigned long long received) override;
    void address_saving(const ItemEvent &item) override;
    void item_finished(const ItemEvent &item) override;
    void task_failed(TaskFailure failure, PictureKind kind) override;
    void task_ended(const TaskEnd &end) override;

  private:
    void add(const std::string &line);
    std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<unsigned long long> progress_;
    TaskEnd end_{};
};

class TaskFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Appends a row for the item.
    void add_item(const TestItem &item);
    // Starts the task as the 开始下载 button does and waits (at most 60 s) until it has ended.
    void run_task();
    // Starts the task and waits (at most 10 s) until 暂停 and 停止 are shown, as a user would.
    void start_and_wait_running();
    // Waits until the worker is held at the pause gate (at most 10 s); false when it never was.
    bool wait_until_held();

    // The log pane's lines without their time stamps.
    std::vector<std::string> log_lines();
    // The rows' status cells, in order.
    std::vector<std::string> statuses();
    // Texts of the message boxes shown so far.
    std::vector<std::string> message_texts();

    FakeUi ui;
    WindowTask task;      // the window's task
    EventRecorder events; // the task's second observer
    MemorySettingsStore settings;
    ScratchDir downloads;
};

// Every file below folder, by path relative to it (UTF-8, "/" between names), with its bytes.
std::map<std::string, std::string> file_tree(const std::string &folder);

// Expects exactly these files and folders below folder (as file_tree gives them); a file whose bytes
// differ is named, without printing its bytes.
void expect_tree(const std::string &folder, const std::map<std::string, std::string> &expected);

// The bytes of a committed fixture file below tests/fixtures/.
std::string fixture_bytes(const std::string &relative);
