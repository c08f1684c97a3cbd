#include "download/task_gate.h"
#include "download/worker_steps.h"
#include "items/item_record.h"
#include "platform/fs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Writes the bytes into a new file at path: true when every byte reached the disk.
bool write_whole(const char *path, const char *bytes, size_t length) {
    FILE *file = platform_fopen(path, "wb");
    if (file == nullptr) return false;
    bool written = fwrite(bytes, 1, length, file) == length;
    if (fclose(file) != 0) written = false;
    return written;
}

} // namespace

void worker_save_address(WorkerTask &task, WorkerItem &item) {
    const char *address = item.record->pageAddress;
    if (!task.options.saveAddressFile || address[0] == '\0') return;
    char line[128];
    snprintf(line, sizeof line, "正在保存第:%d/%d 个宝贝 地址保存到文件", item.row + 1, task.rowCount);
    worker_log(task, line);
    OutputPath path;
    if (!output_file_name(path, item.folder, OUTPUT_ADDRESS_FILE, 0, nullptr, nullptr)) return;
    // Through a temporary name, so that a full disk never leaves a cut address under the real name.
    std::string temporary = std::string(path) + ".part";
    task_gate_pass();
    if (!write_whole(temporary.c_str(), address, strlen(address)) ||
        !platform_rename(temporary.c_str(), path))
        platform_remove(temporary.c_str());
}
