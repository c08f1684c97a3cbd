// The terminal program's download archive (--archive FILE): an SQLite file of the items whose chosen
// pictures were all saved, so a later run with the same archive skips them. An item is known by its
// page address, or, without one, by its title and every picture address.
//
// Threads: the archive is read before the task and written from the task's events, which may come
// from the worker's threads; one lock guards it.
#pragma once

#include "app/sqlite_file.h"
#include "download/task_events.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

// The key that names an item in the archive.
std::string download_archive_key(const ItemRecord &record);

class DownloadArchive {
  public:
    // Opens or creates the file (a GBK path). false, with a message (GBK) in error, when it cannot be
    // used: it cannot be made, it is not an archive, or a newer program wrote it. Such a file is left
    // as it is: the user named it.
    bool open(const char *gbkPath, std::string &error);

    // Whether the item was recorded by an earlier run.
    bool has(const ItemRecord &record);
    // Records the item; false when the file could not be written.
    bool record(const ItemRecord &record);

  private:
    std::mutex mutex_;
    SqliteFile db_;
    SqliteStatement find_, insert_;
};

// Passes every event on to next, and records in the archive each item that finished with none of its
// pictures refused. Counts the items it could not record.
class ArchiveRecorder : public TaskObserver {
  public:
    ArchiveRecorder(DownloadArchive &archive, TaskObserver &next) : archive_(archive), next_(next) {}

    int unrecorded() const { return unrecorded_.load(); }

    void task_started(int count) override { next_.task_started(count); }
    void item_started(const ItemEvent &item) override { next_.item_started(item); }
    void names_changed(const ItemEvent &item, const std::vector<NameChange> &changes) override {
        next_.names_changed(item, changes);
    }
    void picture_started(const PictureEvent &picture) override { next_.picture_started(picture); }
    void picture_saved(const PictureEvent &picture) override { next_.picture_saved(picture); }
    void picture_failed(const PictureEvent &picture) override;
    void picture_progress(const PictureEvent &picture, unsigned long long received) override {
        next_.picture_progress(picture, received);
    }
    void address_saving(const ItemEvent &item) override { next_.address_saving(item); }
    void item_finished(const ItemEvent &item) override;
    void task_failed(TaskFailure failure, PictureKind kind) override { next_.task_failed(failure, kind); }
    void task_ended(const TaskEnd &end) override { next_.task_ended(end); }

  private:
    DownloadArchive &archive_;
    TaskObserver &next_;
    std::mutex mutex_;
    std::set<ItemId> refused_; // items with a refused picture
    std::atomic<int> unrecorded_{0};
};
