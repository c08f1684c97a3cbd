/*
 * Zeroes six atomic counters at a task's start and then moves them event by event; each figure is
 * exact alone, but several read together may belong to different moments.
 */
#include "cli/batch_tally.h"

void BatchTally::task_started(int) {
    pictures_.store(0);
    bytes_.store(0);
    waiting_.store(0);
    failedPictures_.store(0);
    itemsDone_.store(0);
    taskFailed_.store(false);
}

void BatchTally::picture_saved(const PictureEvent &picture) {
    // A filtered picture adds neither to the count nor to the bytes.
    if (picture.filteredOut) return; // removed by --min-size: not a downloaded picture
    pictures_.fetch_add(1);
    bytes_.fetch_add(static_cast<long long>(picture.bytes));
}

void BatchTally::picture_failed(const PictureEvent &) {
    failedPictures_.fetch_add(1);
}

void BatchTally::item_finished(const ItemEvent &) {
    itemsDone_.fetch_add(1);
}

void BatchTally::task_failed(TaskFailure, PictureKind) {
    taskFailed_.store(true);
}
