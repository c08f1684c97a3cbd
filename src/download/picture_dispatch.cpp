#include "download/picture_dispatch.h"

#include "platform/fs.h"

#include <cstring>
#include <string>

namespace {

const std::vector<std::string> &list_of(const ItemRecord &record, int kind) {
    switch (kind) {
    case PICTURE_MAIN:
        return record.mainImages;
    case PICTURE_COLOUR:
        return record.colourImages;
    case PICTURE_MAIN_VIDEO:
        return record.mainVideos;
    case PICTURE_DESC_VIDEO:
        return record.descVideos;
    default:
        return record.descImages;
    }
}

bool chosen(const DownloadOptions &options, int kind) {
    switch (kind) {
    case PICTURE_MAIN:
        return options.downloadMain;
    case PICTURE_COLOUR:
        return options.downloadColour;
    case PICTURE_DESC:
        return options.downloadDesc;
    default:
        return options.downloadVideo;
    }
}

// The one place that decides which picture comes next: the chosen lists in order, each from its start.
bool next_in_lists(const DownloadOptions &options, const ItemRecord &record, PictureCursor &cursor,
                   PlannedPicture &out) {
    for (; cursor.kind <= PICTURE_KIND_LAST; cursor.kind++, cursor.index = 0) {
        const std::vector<std::string> &list = list_of(record, cursor.kind);
        int count = static_cast<int>(list.size());
        if (!chosen(options, cursor.kind) || cursor.index >= count) continue;
        out.kind = static_cast<PictureKind>(cursor.kind);
        out.index = cursor.index++;
        out.count = count;
        out.address = list[static_cast<size_t>(out.index)].c_str();
        out.colourName = nullptr;
        const std::vector<std::string> &names = record.colourNames;
        if (out.kind == PICTURE_COLOUR && static_cast<size_t>(out.index) < names.size())
            out.colourName = names[static_cast<size_t>(out.index)].c_str();
        return true;
    }
    return false;
}

} // namespace

PlannedPicture::~PlannedPicture() {
    if (!job.tempPath.empty()) platform_remove(job.tempPath.c_str());
}

int item_chosen_pictures(const ItemRecord &record, const DownloadOptions &options) {
    int count = 0;
    for (int kind = PICTURE_MAIN; kind <= PICTURE_KIND_LAST; kind++) {
        if (chosen(options, kind)) count += static_cast<int>(list_of(record, kind).size());
    }
    return count;
}

// One picture at a time hands nothing out ahead, as one picture after another always did; more keep
// twice their number handed out, so that a slow picture at the head of the order leaves the fetch
// threads work.
PictureDispatcher::PictureDispatcher(DownloadTask &task, const std::vector<ItemRow> &rows, int jobs)
    : task_(task), options_(task.options()), rows_(rows),
      window_(jobs <= 1 ? 1 : 2 * static_cast<size_t>(jobs)), pool_(task, jobs) {
    // A run that was killed may have left half-fetched pictures here under temporary names.
    platform_remove_stale_temp_files(options_.downloadFolder);
}

PictureDispatcher::~PictureDispatcher() {
    pool_.drop_waiting();
    for (auto &plan : plans_)
        drain(*plan);
}

void PictureDispatcher::drain(ItemPlan &plan) {
    for (auto &picture : plan.pictures)
        pool_.wait(&picture->job);
    handedOut_ -= plan.pictures.size();
    plan.pictures.clear(); // their files go with them
}

// Plans the next row that still needs downloading, forming its folder's path. false when no row is left.
bool PictureDispatcher::plan_next_row() {
    while (nextRow_ < rows_.size()) {
        const ItemRow &row = rows_[nextRow_];
        int position = static_cast<int>(nextRow_++);
        // The row as it is now: done by an earlier task, or deleted while this one ran, it is passed.
        int status = item_list_status(row.id);
        if (status < 0 || status == ITEM_DONE) continue;
        auto plan = std::make_unique<ItemPlan>();
        plan->row = row;
        plan->position = position;
        task_.gate_pass();
        if (item_folder_path(options_.downloadFolder, row.record->title.c_str(), plan->folder))
            plan->total = item_chosen_pictures(*row.record, options_);
        else
            planningEnded_ = true; // the committer ends the task at this item's turn
        plans_.push_back(std::move(plan));
        return true;
    }
    return false;
}

void PictureDispatcher::hand_out(ItemPlan &plan) {
    auto picture = std::make_unique<PlannedPicture>();
    if (!next_in_lists(options_, *plan.row.record, plan.cursor, *picture)) { // cannot be: total counts them
        plan.total = plan.handedOut;
        return;
    }
    picture->job.address = picture->address;
    picture->job.media = picture_kind_is_video(picture->kind) ? FETCH_VIDEO : FETCH_PICTURE;
    // The temporary file's name is its own; any name in the folder places it there. The download
    // folder holds it until the item's turn, so no item folder is made before the item is reached.
    picture->job.nearPath = std::string(options_.downloadFolder) + PATH_SEPARATOR_TEXT + "picture";
    pool_.submit(&picture->job);
    plan.pictures.push_back(std::move(picture));
    plan.handedOut++;
    handedOut_++;
}

// Hands out pictures in order until the window is full, planning further items as it goes. A pool
// that takes more at once over a multiplexing server keeps twice that many handed out.
void PictureDispatcher::top_up() {
    size_t capacity = window_ > 1 ? pool_.capacity() : 1;
    size_t window = 2 * capacity > window_ ? 2 * capacity : window_;
    while (handedOut_ < window && !task_.stopping()) {
        ItemPlan *last = plans_.empty() ? nullptr : plans_.back().get();
        if (last == nullptr || last->handedOut == last->total) {
            // Items without pictures to fetch are planned too; the window bounds them as well.
            if (planningEnded_ || plans_.size() > window || !plan_next_row()) return;
            continue;
        }
        task_.gate_pass();
        if (task_.stopping()) return;
        hand_out(*last);
    }
}

ItemPlan *PictureDispatcher::next_item() {
    if (task_.stopping()) return nullptr;
    if (plans_.empty() && (planningEnded_ || !plan_next_row())) return nullptr;
    top_up();
    return plans_.front().get();
}

std::unique_ptr<PlannedPicture> PictureDispatcher::next_picture(ItemPlan &plan,
                                                                const PictureWaiting &waiting) {
    if (plan.pictures.empty() && plan.handedOut < plan.total) top_up();
    if (plan.pictures.empty()) return nullptr;
    std::unique_ptr<PlannedPicture> picture = std::move(plan.pictures.front());
    plan.pictures.pop_front();
    handedOut_--;
    // The slot goes to the next picture while this one is still being fetched.
    top_up();
    while (!pool_.wait_for(&picture->job, PROGRESS_INTERVAL_MS)) {
        top_up(); // the pool may take more at once now, over a multiplexing server
        // A fetch held at the pause gate or still connecting has nothing to show yet.
        long long received = picture->job.received.load();
        if (waiting && received > 0) waiting(*picture, static_cast<unsigned long long>(received));
    }
    return picture;
}

void PictureDispatcher::end_item() {
    if (plans_.empty()) return;
    drain(*plans_.front());
    plans_.pop_front();
}
