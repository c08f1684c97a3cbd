#include "download/worker_steps.h"
#include "platform/fs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Writes the bytes into a new temporary file beside path and gives it path's name once every byte
// reached the disk; a full disk never leaves a cut address under the real name. false when nothing
// was put in place (and nothing is left behind).
bool write_whole(const char *path, const char *bytes, size_t length) {
    std::string temporary;
    FILE *file = platform_create_temp_file(path, temporary);
    if (file == nullptr) return false;
    bool written = fwrite(bytes, 1, length, file) == length;
    if (fclose(file) != 0) written = false;
    if (written && platform_rename(temporary.c_str(), path)) return true;
    platform_remove(temporary.c_str());
    return false;
}

} // namespace

void worker_save_address(WorkerTask &task, WorkerItem &item) {
    const std::string &address = item.record->pageAddress;
    if (!task.options.saveAddressFile || address.empty()) return;
    task.control.gate_pass();
    task.observer.address_saving(item.event);
    OutputPath path;
    if (!output_file_name(path, item.folder, OUTPUT_ADDRESS_FILE, 0, nullptr, nullptr)) return;
    task.control.gate_pass();
    // A file that cannot be written is passed over: the pictures are what the task is for.
    write_whole(path, address.data(), address.size());
}
