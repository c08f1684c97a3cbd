#include "download/image_header.h"
#include "download/picture_dispatch.h"
#include "download/worker_steps.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

PictureEvent event_of(const WorkerItem &item, const PlannedPicture &picture) {
    PictureEvent event;
    event.item = item.event;
    event.kind = picture.kind;
    event.index = picture.index;
    event.count = picture.count;
    event.address = picture.address;
    return event;
}

int picture_path(OutputPath &path, const WorkerItem &item, const PlannedPicture &picture, int descNumber,
                 bool named) {
    if (picture_kind_is_video(picture.kind)) {
        OutputFileKind kind = picture.kind == PICTURE_MAIN_VIDEO ? OUTPUT_MAIN_VIDEO : OUTPUT_DESC_VIDEO;
        return output_file_name(path, item.folder, kind, picture.index + 1,
                                video_extension_for(picture.address), nullptr);
    }
    const char *ext = image_extension_for(picture.address);
    switch (picture.kind) {
    case PICTURE_MAIN:
        return output_file_name(path, item.folder, OUTPUT_MAIN_IMAGE, picture.index + 1, ext, nullptr);
    case PICTURE_COLOUR:
        return output_file_name(path, item.folder, OUTPUT_COLOUR_IMAGE, picture.index + 1, ext,
                                named ? picture.colourName : nullptr);
    case PICTURE_DESC:
    case PICTURE_MAIN_VIDEO:
    case PICTURE_DESC_VIDEO:
        break;
    }
    return output_file_name(path, item.folder, OUTPUT_DESC_IMAGE, descNumber, ext, nullptr);
}

// How a picture ended: its fetch's outcome, or FETCH_CANNOT_CREATE when it could not be put in place.
struct Outcome {
    FetchOutcome kind = FETCH_CANNOT_CREATE;
    int errorType = 0;
    std::string message;
    unsigned long long bytes = 0;
};

// Gives the fetched file its final name. false when the name cannot be formed or taken.
bool put_in_place(PlannedPicture &picture, const WorkerItem &item, int descNumber, bool named,
                  OutputPath &path) {
    if (!picture_path(path, item, picture, descNumber, named) || !platform_can_create_file(path) ||
        !platform_rename(picture.job.tempPath.c_str(), path))
        return false;
    picture.job.tempPath.clear();
    return true;
}

// The fetched picture under its final name. A colour name that cannot be part of a file name gives
// way to the name without it, once; a name that cannot be taken at all is a file that cannot be
// created.
Outcome place(PlannedPicture &picture, const WorkerItem &item, int descNumber, OutputPath &path) {
    const FetchJob &job = picture.job;
    if (job.outcome != FETCH_SAVED) return Outcome{job.outcome, job.errorType, job.message, 0};
    bool named = picture.colourName != nullptr;
    if (put_in_place(picture, item, descNumber, named, path) ||
        (named && put_in_place(picture, item, descNumber, false, path)))
        return Outcome{FETCH_SAVED, 0, {}, job.bytes};
    return Outcome{};
}

// Applies the description size filter to the file just saved: true when the picture stays.
bool passes_size_filter(const DownloadOptions &options, const char *path) {
    ImageHeader header;
    bool keep = image_read_header(path, &header) == 1;
    if (keep && (options.minWidth > 0 || options.minHeight > 0)) {
        bool narrow = options.minWidth > 0 && header.width < options.minWidth;
        bool low = options.minHeight > 0 && header.height < options.minHeight;
        // Below every minimum that is set: with both set, one dimension reaching its minimum keeps it.
        keep = !((options.minWidth == 0 || narrow) && (options.minHeight == 0 || low));
    }
    if (!keep) platform_remove(path);
    return keep;
}

// The one place that records how a picture ended: the counters, the description numbering, the
// observer's report, or the end of the task.
void record_outcome(WorkerTask &task, int &descNumber, PictureEvent &event, const Outcome &result,
                    const char *path) {
    event.bytes = result.bytes;
    event.errorType = result.errorType;
    switch (result.kind) {
    case FETCH_SAVED: {
        bool stays =
            event.kind != PICTURE_DESC || !task.options.sizeFilter || passes_size_filter(task.options, path);
        // A picture the size filter removed was not saved: the figures count what stays on disk.
        if (stays) {
            task.pictures++;
            task.bytes += static_cast<long long>(result.bytes);
        }
        if (event.kind == PICTURE_DESC && stays) descNumber++;
        event.filteredOut = !stays;
        task.observer.picture_saved(event);
        return;
    }
    case FETCH_CANNOT_CREATE:
        worker_fail_task(task, TASK_FAILED_CREATE_FILE, event.kind);
        return;
    case FETCH_CANNOT_WRITE:
        worker_fail_task(task, TASK_FAILED_DISK_FULL, event.kind);
        return;
    case FETCH_NOT_BEGUN: // never committed: worker_save_pictures stops before it
    case FETCH_REFUSED:
    case FETCH_ABANDONED:
        break;
    }
    event.message = result.message;
    task.failedPictures++;
    task.control.gate_pass();
    task.observer.picture_failed(event);
}

// The last name of a path.
std::string name_in_folder(const char *path) {
    const char *slash = strrchr(path, PATH_SEPARATOR);
    return slash != nullptr ? slash + 1 : path;
}

// Whether a name is one the worker gives the pictures of a kind the options choose: 主图-,
// 颜色分类图- or 宝贝描述图- and a number. Pictures of kinds this run did not fetch are not its business.
bool is_chosen_picture_name(const DownloadOptions &options, const std::string &name) {
    const struct {
        const char *prefix;
        bool chosen;
    } kinds[] = {{"主图-", options.downloadMain},
                 {"颜色分类图-", options.downloadColour},
                 {"宝贝描述图-", options.downloadDesc}};
    for (const auto &kind : kinds) {
        size_t length = strlen(kind.prefix);
        if (kind.chosen && name.compare(0, length, kind.prefix) == 0 && name.size() > length &&
            name[length] >= '0' && name[length] <= '9')
            return true;
    }
    return false;
}

} // namespace

void worker_remove_stale_pictures(const WorkerTask &task, const WorkerItem &item) {
    for (const std::string &name : platform_folder_file_names(item.folder)) {
        if (!is_chosen_picture_name(task.options, name) ||
            std::find(item.saved.begin(), item.saved.end(), name) != item.saved.end())
            continue;
        platform_remove((std::string(item.folder) + PATH_SEPARATOR_TEXT + name).c_str());
    }
}

void worker_save_pictures(WorkerTask &task, WorkerItem &item, ItemPlan &plan) {
    int descNumber = 1;
    auto waiting = [&task, &item](const PlannedPicture &picture, unsigned long long received) {
        task.observer.picture_progress(event_of(item, picture), received);
    };
    while (std::unique_ptr<PlannedPicture> picture = task.dispatcher->next_picture(plan, waiting)) {
        // A stop came before this picture's request: nothing from here on is kept.
        if (picture->job.outcome == FETCH_NOT_BEGUN) return;
        task.control.gate_pass();
        PictureEvent event = event_of(item, *picture);
        task.observer.picture_started(event);
        OutputPath path{};
        Outcome result = place(*picture, item, descNumber, path);
        record_outcome(task, descNumber, event, result, path);
        if (result.kind == FETCH_SAVED) item.saved.push_back(name_in_folder(path));
        // After a failure of the task, or a picture given up after a stop, nothing later is kept.
        if (task.failed || picture->job.outcome == FETCH_ABANDONED) return;
    }
}
