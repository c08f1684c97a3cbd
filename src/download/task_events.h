// What the download worker reports while it runs a task: typed events to one observer, on the worker's
// own thread, in the order things happen. The observer decides what a person sees (log lines, status
// cells, progress, questions); the worker never words a message or touches a window. An observer may
// block (a window carries the call out on its own thread); the worker waits for it.
#pragma once

#include "download/name_changes.h"
#include "items/item_list.h"

#include <string>

// The lists of an item, in the order a task saves them: its pictures, then its videos. Every file of an
// item is a "picture" to the events; the video kinds say which files are videos.
enum PictureKind : int {
    PICTURE_MAIN = 0,
    PICTURE_COLOUR = 1,
    PICTURE_DESC = 2,
    PICTURE_MAIN_VIDEO = 3,
    PICTURE_DESC_VIDEO = 4,
};
inline constexpr int PICTURE_KIND_LAST = PICTURE_DESC_VIDEO;

inline bool picture_kind_is_video(PictureKind kind) {
    return kind == PICTURE_MAIN_VIDEO || kind == PICTURE_DESC_VIDEO;
}

// Why a task ended before its end.
enum TaskFailure : int {
    TASK_FAILED_FOLDER,      // an item folder could not be made
    TASK_FAILED_CREATE_FILE, // a picture's file could not be created (kind says which)
    TASK_FAILED_DISK_FULL,   // a picture's bytes could not be written
};

// One item of the task: its place (0-based) among the task's items, and which item it is.
struct ItemEvent {
    int position;
    int count;
    ItemId id;
};

// One picture of an item: its list, its place in that list (0-based) and the list's length, its
// address; once it ended, whether it was saved, its bytes, and otherwise the error (HTTP_ERR_CONNECT or
// HTTP_ERR_RESPONSE of net/http_request.h) and the error's message.
struct PictureEvent {
    ItemEvent item;
    PictureKind kind;
    int index;
    int count;
    std::string address;
    unsigned long long bytes = 0;
    bool filteredOut = false; // saved, then removed by the description size filter
    int errorType = 0;
    std::string message;
};

// Why a task ended.
enum TaskEndReason : int {
    TASK_END_FINISHED, // every item was gone through
    TASK_END_STOPPED,  // 停止 (or Ctrl+C) ended it early
    TASK_END_CLOSED,   // the window was closed during the task: the program ends with it
    TASK_END_FAILED,   // a failure ended it (task_failed told which)
};

// Why the task ended and its figures.
struct TaskEnd {
    TaskEndReason reason;
    bool exitAfterwards; // the program ends with the task: the window was closed during it (a failure
                         // after the close is still the reason, and still ends the program)
    int items;           // the task's items
    int itemsDone;       // items finished by this task
    long long pictures;  // pictures saved and kept (not those the size filter removed)
    long long bytes;     // their bytes
    int failedPictures;  // pictures the network or the server refused
};

class TaskObserver {
  public:
    virtual ~TaskObserver() = default;

    // The task begins over count items; their statuses are as item_list_begin_task left them.
    virtual void task_started(int count) = 0;
    // The worker turns to an item (its status is ITEM_DOWNLOADING now).
    virtual void item_started(const ItemEvent &item) = 0;
    // The item's folder is ready, and some of its names are not its texts cleaned (name_changes.h):
    // told once for the item, before its first picture, only when there are such names.
    virtual void names_changed(const ItemEvent &item, const std::vector<NameChange> &changes) {
        (void)item;
        (void)changes;
    }
    // A picture's request is about to begin; then it is saved or it failed.
    virtual void picture_started(const PictureEvent &picture) = 0;
    virtual void picture_saved(const PictureEvent &picture) = 0;
    // The network or the server refused the picture; the task goes on. (A file that cannot be made or
    // written is a task failure instead.)
    virtual void picture_failed(const PictureEvent &picture) = 0;
    // While the worker waits for a file whose fetch goes on for a while (a video, a slow picture): the
    // body bytes it has received so far, a few times a second, before its picture_started. The file is
    // not the worker's yet, so a stop may still give it up.
    virtual void picture_progress(const PictureEvent &picture, unsigned long long received) {
        (void)picture;
        (void)received;
    }
    // The page address is about to be written into 宝贝地址.txt.
    virtual void address_saving(const ItemEvent &item) = 0;
    // Every chosen picture of the item was gone through (its status is ITEM_DONE now).
    virtual void item_finished(const ItemEvent &item) = 0;
    // A failure that ends the task; kind is the picture's list for TASK_FAILED_CREATE_FILE.
    virtual void task_failed(TaskFailure failure, PictureKind kind) = 0;
    // The task is over. The observer reports it, puts the controls back and sets the task's state to
    // TASK_IDLE (DownloadTask::set_state) at the moment the next task may start; the worker sets it
    // afterwards if the observer did not.
    virtual void task_ended(const TaskEnd &end) = 0;
};
