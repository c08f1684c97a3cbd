// The dispatcher of a task's pictures: it goes through the task's items and their chosen pictures in
// the sequential order and hands up to a window of them to the fetch threads ahead of the committer,
// across item boundaries, making each item's folder as it reaches it (the temporary files go there).
// The committer (the download worker) takes the items and their fetched pictures back strictly in
// that order and does everything a person sees. Internal to the download worker, which calls it and is
// never called by it: the dispatcher asks the task (its gate and its state) whether to go on, and
// each fetch reports its typed outcome (FetchOutcome) for the committer to judge. Only the
// committer's thread calls it.
#pragma once

#include "download/download_options.h"
#include "download/download_task.h"
#include "download/fetch_pool.h"
#include "download/task_events.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// One picture of an item: its list, its place in that list and the list's length, its address, its
// colour's name (colour pictures with a name, else null), and its fetch. While the picture holds a
// fetched file that was not put in place, the file goes with it.
struct PlannedPicture {
    PictureKind kind;
    int index;
    int count;
    const char *address;    // owned by the item's record
    const char *colourName; // the same
    FetchJob job;

    PlannedPicture() = default;
    PlannedPicture(const PlannedPicture &) = delete;
    PlannedPicture &operator=(const PlannedPicture &) = delete;
    ~PlannedPicture();
};

// Where the dispatcher is in an item's lists: the list it is on and the next place in it.
struct PictureCursor {
    int kind = PICTURE_MAIN;
    int index = 0;
};

// One item of the task as the dispatcher planned it.
struct ItemPlan {
    ItemRow row;
    int position;         // among the task's items
    OutputPath folder{};  // the item's folder path (made at the item's turn); empty when it cannot name one
    bool reached = false; // set by the committer once the item's turn began (item_started)
    int total = 0;        // pictures to fetch
    int handedOut = 0;    // given to the fetch threads so far
    PictureCursor cursor; // the next one to hand out
    std::deque<std::unique_ptr<PlannedPicture>> pictures; // handed out, not yet taken by the committer
};

// How many pictures of the item the options choose: the worker's own count, for progress displays.
int item_chosen_pictures(const ItemRecord &record, const DownloadOptions &options);

class PictureDispatcher {
  public:
    // Plans the rows in their order for the task (which outlives the dispatcher); jobs pictures are
    // fetched at once.
    PictureDispatcher(DownloadTask &task, const std::vector<ItemRow> &rows, int jobs);
    // Fetches no more; waits for those under way; removes every fetched file not taken. Nothing else
    // was made ahead: the pictures are fetched into the download folder, and an item's folder is made
    // by the committer at the item's turn.
    ~PictureDispatcher();
    PictureDispatcher(const PictureDispatcher &) = delete;
    PictureDispatcher &operator=(const PictureDispatcher &) = delete;

    // The next item in order that was neither done nor deleted when it was planned, or null when no
    // item is left or the task is stopping. It stays the dispatcher's until end_item().
    ItemPlan *next_item();
    // The item's next picture in order once its fetch is done, or null when the item has no more or a
    // stop came before it was handed out. While its fetch goes on, waiting (when set) is told the
    // bytes received so far every PROGRESS_INTERVAL_MS, once there are any.
    using PictureWaiting = std::function<void(const PlannedPicture &, unsigned long long received)>;
    static constexpr int PROGRESS_INTERVAL_MS = 250;
    std::unique_ptr<PlannedPicture> next_picture(ItemPlan &plan, const PictureWaiting &waiting = {});
    // The committer is done with the item next_item gave: its pictures not taken are waited for and
    // removed.
    void end_item();

  private:
    void top_up();
    bool plan_next_row();
    void hand_out(ItemPlan &plan);
    void drain(ItemPlan &plan);

    DownloadTask &task_;
    const DownloadOptions &options_;
    const std::vector<ItemRow> &rows_;
    size_t nextRow_ = 0;
    size_t window_;              // pictures handed out and not yet taken, at most
    size_t handedOut_ = 0;       // that number now
    bool planningEnded_ = false; // an item folder could not be made: nothing after it is planned
    std::deque<std::unique_ptr<ItemPlan>> plans_;
    FetchPool pool_; // declared last: its threads end before the plans and their jobs go
};
