// What a person sees of a download task, made from the worker's events once for every front end: the
// log lines, the progress bar, the task buttons and the questions at the end. Each event is carried
// out through the Ui (blocking calls from the worker's thread) and then passed on to a second
// observer, when there is one. The rows' status cells are not here: the worker sets the statuses in
// the item list, and the list views follow the list (ui/list_view_feed.h), so a cell shows its own
// item's status even when rows are deleted while the task runs.
#pragma once

#include "download/download_task.h"
#include "download/task_events.h"

class Ui;

class TaskView : public TaskObserver {
  public:
    // The view of the task (which outlives the view, as the worker holds both); ui must outlive the
    // task; also may be null.
    TaskView(Ui &ui, DownloadTask &task, TaskObserver *also);

    void task_started(int count) override;
    void item_started(const ItemEvent &item) override;
    void names_changed(const ItemEvent &item, const std::vector<NameChange> &changes) override;
    void picture_started(const PictureEvent &picture) override;
    void picture_saved(const PictureEvent &picture) override;
    void picture_failed(const PictureEvent &picture) override;
    void picture_progress(const PictureEvent &picture, unsigned long long received) override;
    void address_saving(const ItemEvent &item) override;
    void item_finished(const ItemEvent &item) override;
    void task_failed(TaskFailure failure, PictureKind kind) override;
    void task_ended(const TaskEnd &end) override;

  private:
    void report_end(const TaskEnd &end);
    void picture_ended();

    Ui &ui_;
    DownloadTask &task_;
    TaskObserver *also_;
    int picturesTotal_ = 0; // the chosen pictures of the task's items; 0: the bar counts items
    int picturesEnded_ = 0;
    bool progressShown_ = false; // status bar part 1 shows a file's progress (worker thread only)
};
