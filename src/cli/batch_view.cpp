/*
 * Turns task events into terminal lines and item figures, then hands each event to next_. Printing
 * comes first, so a picture's or item's line is out before the observer behind reacts to it. The
 * item figures are stored before forwarding too.
 */
#include "cli/batch_view.h"

#include "commands/task_log_lines.h"
#include "ui/log_pane.h"

#include <string>

// The log pane's line, with the LF a terminal wants for each of its CR LF.
void BatchView::log(const std::string &text) {
    std::string line = log_line(text.c_str());
    // Erasing the CR leaves its LF at the same index, so the search can go on from there.
    for (size_t at = line.find("\r\n"); at != std::string::npos; at = line.find("\r\n", at))
        line.erase(at, 1);
    console_.print(line);
}

void BatchView::task_started(int count) {
    items_.count.store(count);
    items_.done.store(0);
    next_.task_started(count);
}

void BatchView::names_changed(const ItemEvent &item, const std::vector<NameChange> &changes) {
    log(task_line_names_changed(item, changes));
    next_.names_changed(item, changes);
}

void BatchView::picture_started(const PictureEvent &picture) {
    log(task_line_picture_started(picture));
    next_.picture_started(picture);
}

void BatchView::picture_failed(const PictureEvent &picture) {
    log(task_line_picture_failed(picture));
    next_.picture_failed(picture);
}

void BatchView::address_saving(const ItemEvent &item) {
    log(task_line_address_saving(item));
    next_.address_saving(item);
}

void BatchView::item_finished(const ItemEvent &item) {
    log(task_line_item_finished(item));
    // Positions count from 0: finishing the item at position 2 stores 3.
    items_.done.store(item.position + 1);
    next_.item_finished(item);
}

void BatchView::task_failed(TaskFailure failure, PictureKind kind) {
    // Printed through print_line, so this message does not pass through log_line as the others do.
    console_.print_line(std::string("【错误】") + task_failure_message(failure, kind));
    next_.task_failed(failure, kind);
}

void BatchView::task_ended(const TaskEnd &end) {
    log(task_line_ended(end));
    items_.done.store(0);
    next_.task_ended(end);
}
