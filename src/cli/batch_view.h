// What the terminal program shows of a download task, from the task's events: the same time-stamped
// log lines as the window's log pane (with LF line ends), the message of a failure that ends the task,
// and the item figures of the progress line. Every event is then passed on to next (the run's
// tally, or the archive's recorder in front of it). Nothing is asked: the window's questions at the
// end have no place in a batch run.
#pragma once

#include "cli/batch_console.h"
#include "download/task_events.h"

#include <atomic>

// The progress line's item figures, owned by the run: the task's worker writes them while the run's
// thread reads them, and they outlive the view, which the worker releases at its end.
struct ItemProgress {
    std::atomic<int> done{0};  // items finished
    std::atomic<int> count{0}; // the task's items
};

class BatchView : public TaskObserver {
  public:
    BatchView(BatchConsole &console, ItemProgress &items, TaskObserver &next)
        : console_(console), items_(items), next_(next) {}

    void task_started(int count) override;
    void item_started(const ItemEvent &item) override { next_.item_started(item); }
    void names_changed(const ItemEvent &item, const std::vector<NameChange> &changes) override;
    void picture_started(const PictureEvent &picture) override;
    void picture_saved(const PictureEvent &picture) override { next_.picture_saved(picture); }
    void picture_failed(const PictureEvent &picture) override;
    void address_saving(const ItemEvent &item) override;
    void item_finished(const ItemEvent &item) override;
    void task_failed(TaskFailure failure, PictureKind kind) override;
    void task_ended(const TaskEnd &end) override;

  private:
    void log(const std::string &text);

    BatchConsole &console_;
    ItemProgress &items_;
    TaskObserver &next_;
};
