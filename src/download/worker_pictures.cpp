#include "download/download_worker.h"
#include "download/image_header.h"
#include "download/task_gate.h"
#include "download/worker_steps.h"
#include "net/http_download.h"
#include "platform/clock.h"
#include "platform/fs.h"

#include <memory>
#include <string>

namespace {

// One picture to fetch: its place in its list and where it goes.
struct Picture {
    PictureKind kind;
    int index;
    int count;
    const char *address;
    const char *colourName; // the colour's name when one is available, else null
};

// Where the worker is in an item's pictures: the list it is on and the next position in it, and the
// number the next description picture that stays will get.
struct PictureCursor {
    int kind = PICTURE_MAIN;
    int index = 0;
    int descNumber = 1;
};

const std::vector<std::string> &list_of(const ItemRecord &record, int kind) {
    return kind == PICTURE_MAIN     ? record.mainImages
           : kind == PICTURE_COLOUR ? record.colourImages
                                    : record.descImages;
}

bool chosen(const DownloadOptions &options, int kind) {
    return kind == PICTURE_MAIN     ? options.downloadMain
           : kind == PICTURE_COLOUR ? options.downloadColour
                                    : options.downloadDesc;
}

// The one place that decides which picture comes next: the chosen lists in order, each from its start,
// until every list is done or the task is stopping.
bool next_picture(const WorkerTask &task, const ItemRecord &record, PictureCursor &cursor, Picture &out) {
    for (; cursor.kind <= PICTURE_DESC; cursor.kind++, cursor.index = 0) {
        if (worker_stopping()) return false;
        const std::vector<std::string> &list = list_of(record, cursor.kind);
        int count = static_cast<int>(list.size());
        if (!chosen(task.options, cursor.kind) || cursor.index >= count) continue;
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

PictureEvent event_of(const WorkerItem &item, const Picture &picture) {
    PictureEvent event;
    event.item = item.event;
    event.kind = picture.kind;
    event.index = picture.index;
    event.count = picture.count;
    event.address = picture.address;
    return event;
}

int picture_path(OutputPath &path, const WorkerItem &item, const Picture &picture, int descNumber,
                 bool named) {
    const char *ext = image_extension_for(picture.address);
    switch (picture.kind) {
    case PICTURE_MAIN:
        return output_file_name(path, item.folder, OUTPUT_MAIN_IMAGE, picture.index + 1, ext, nullptr);
    case PICTURE_COLOUR:
        return output_file_name(path, item.folder, OUTPUT_COLOUR_IMAGE, picture.index + 1, ext,
                                named ? picture.colourName : nullptr);
    case PICTURE_DESC:
        break;
    }
    return output_file_name(path, item.folder, OUTPUT_DESC_IMAGE, descNumber, ext, nullptr);
}

// How one download attempt ended.
struct Outcome {
    bool begun = true; // false: a stop came while the worker was held, and no request was made
    bool success = false;
    int errorType = HTTP_ERR_FILE_OPEN;
    std::string message;
    unsigned long long bytes = 0;
};

// Fetches the picture into path. A path that could not be formed is a file that cannot be created, and
// no request is made for it.
Outcome fetch(const Picture &picture, const OutputPath &path, bool formed) {
    Outcome outcome;
    if (!formed) return outcome;
    task_gate_pass();
    if (worker_stopping()) {
        outcome.begun = false;
        return outcome;
    }
    // A stop gives the picture under way a short grace, and a server that hardly sends anything cannot
    // hold the task: the watch ends either, and the picture's file with it.
    TransferWatch watch{};
    watch.stopRequestedAt = [](void *) { return task_stop_requested_at(); };
    transfer_watch_start(&watch, platform_monotonic_ms());
    std::unique_ptr<HttpFileResult, decltype(&http_file_result_free)> result(
        http_download_watched(picture.address, nullptr, nullptr, 1, 0, path, &watch), http_file_result_free);
    outcome.success = result->success != 0;
    outcome.errorType = result->errorType;
    if (result->errorMessage != nullptr) outcome.message = result->errorMessage;
    outcome.bytes = result->fileSize;
    return outcome;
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
void record_outcome(WorkerTask &task, PictureCursor &cursor, PictureEvent &event, const Outcome &result,
                    const char *path) {
    if (!result.begun) return;
    event.bytes = result.bytes;
    event.errorType = result.errorType;
    if (result.success) {
        task.pictures++;
        task.bytes += static_cast<long long>(result.bytes);
        bool stays =
            event.kind != PICTURE_DESC || !task.options.sizeFilter || passes_size_filter(task.options, path);
        if (event.kind == PICTURE_DESC && stays) cursor.descNumber++;
        task.observer.picture_saved(event);
        return;
    }
    if (result.errorType == HTTP_ERR_FILE_OPEN) {
        worker_fail_task(task, TASK_FAILED_CREATE_FILE, event.kind);
    } else if (result.errorType == HTTP_ERR_FILE_WRITE) {
        worker_fail_task(task, TASK_FAILED_DISK_FULL, event.kind);
    } else {
        event.message = result.message;
        task.failedPictures++;
        task_gate_pass();
        task.observer.picture_failed(event);
    }
}

void save_picture(WorkerTask &task, const WorkerItem &item, PictureCursor &cursor, const Picture &picture) {
    // A stop that came while the worker was held ends the task before the next picture is begun.
    task_gate_pass();
    if (worker_stopping()) return;
    PictureEvent event = event_of(item, picture);
    task_gate_pass();
    task.observer.picture_started(event);
    OutputPath path;
    bool named = picture.colourName != nullptr;
    Outcome result = fetch(picture, path, picture_path(path, item, picture, cursor.descNumber, named));
    // A colour name that cannot be part of a file name gives way to the name without it, once.
    if (named && !result.success && result.errorType == HTTP_ERR_FILE_OPEN)
        result = fetch(picture, path, picture_path(path, item, picture, cursor.descNumber, false));
    record_outcome(task, cursor, event, result, path);
}

} // namespace

int item_chosen_pictures(const ItemRecord &record, const DownloadOptions &options) {
    int count = 0;
    for (int kind = PICTURE_MAIN; kind <= PICTURE_DESC; kind++) {
        if (chosen(options, kind)) count += static_cast<int>(list_of(record, kind).size());
    }
    return count;
}

void worker_save_pictures(WorkerTask &task, WorkerItem &item) {
    PictureCursor cursor;
    Picture picture;
    while (next_picture(task, *item.record, cursor, picture))
        save_picture(task, item, cursor, picture);
}
