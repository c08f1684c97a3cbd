// The terminal program's count of a task's outcomes, taken from the worker's events (never from the
// log's wording): pictures saved and their bytes, pictures refused, whether a failure ended the task.
// The worker's thread writes it while the program's thread reads it for the progress line.
#pragma once

#include "download/task_events.h"

#include <atomic>

class BatchTally : public TaskObserver {
  public:
    long long pictures() const { return pictures_.load(); }
    long long bytes() const { return bytes_.load(); }
    // The bytes saved and those of the file the worker waits for, so a long video moves the count.
    long long bytes_moving() const { return bytes_.load() + waiting_.load(); }
    int failed_pictures() const { return failedPictures_.load(); }
    int items_done() const { return itemsDone_.load(); }
    bool task_failed() const { return taskFailed_.load(); }

    void task_started(int count) override;
    void item_started(const ItemEvent &) override {}
    void picture_started(const PictureEvent &) override { waiting_.store(0); }
    void picture_progress(const PictureEvent &, unsigned long long received) override {
        waiting_.store(static_cast<long long>(received));
    }
    void picture_saved(const PictureEvent &picture) override;
    void picture_failed(const PictureEvent &picture) override;
    void address_saving(const ItemEvent &) override {}
    void item_finished(const ItemEvent &item) override;
    void task_failed(TaskFailure failure, PictureKind kind) override;
    void task_ended(const TaskEnd &) override {}

  private:
    std::atomic<long long> pictures_{0};
    std::atomic<long long> bytes_{0};
    std::atomic<long long> waiting_{0};
    std::atomic<int> failedPictures_{0};
    std::atomic<int> itemsDone_{0};
    std::atomic<bool> taskFailed_{false};
};
