// What a person sees of a download task, made from the worker's events once for every front end: the
// log lines, the rows' status cells, the progress bar, the task buttons and the questions at the end.
// Each event is carried out through the Ui (blocking calls from the worker's thread) and then passed
// on to a second observer, when there is one. A status cell is found by the item's place in the list
// at the time of the event; the windows delete rows only while no task exists, so that place is the
// row shown. (Should a row go during a task all the same, the list and the worker stay sound and a
// cell may show its neighbour's status until the next change.)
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
    void picture_started(const PictureEvent &picture) override;
    void picture_saved(const PictureEvent &picture) override;
    void picture_failed(const PictureEvent &picture) override;
    void picture_progress(const PictureEvent &picture, unsigned long long received) override;
    void address_saving(const ItemEvent &item) override;
    void item_finished(const ItemEvent &item) override;
    void task_failed(TaskFailure failure, PictureKind kind) override;
    void task_ended(const TaskEnd &end) override;

  private:
    void show_status(ItemId id);
    void report_end(const TaskEnd &end);

    Ui &ui_;
    DownloadTask &task_;
    TaskObserver *also_;
    bool progressShown_ = false; // status bar part 1 shows a file's progress (worker thread only)
};

// The kind's name in log lines: "主图", "颜色分类图", "宝贝描述图", "主图视频" or "宝贝描述视频".
const char *picture_kind_name(PictureKind kind);
