// Arbitrary bytes as the kept item list's file: no crash; the file is either read (no row comes back
// 下载中, no title longer than a title may be, failed pictures only on a finished row and never more
// than its files) or renamed aside unchanged, and a new list starts.
#include "items/item_list.h"
#include "items/list_store.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string read_whole(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string folder;

void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A new folder of this run's own under the temporary folder, removed when the run ends.
std::string list_folder() {
    const char *tmp = getenv("TMPDIR");
    folder = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/tamberlow-list-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) abort();
    atexit(remove_folder);
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 20) return 0;
    // The store makes the list's folder its owner's only: the file lives in a folder of its own, never
    // straight in the shared temporary folder.
    static const std::string path = list_folder() + "/items.sqlite3";
    std::string bytes(reinterpret_cast<const char *>(data), size);
    for (const char *tail : {"", "-wal", "-shm"})
        remove((path + tail).c_str());
    std::ofstream(path, std::ios::binary) << bytes;

    ListStoreOpened opened = list_store_open(path.c_str());
    if (opened.outcome == LIST_STORE_SET_ASIDE) {
        if (item_list_count() != 0 || read_whole(opened.asidePath) != bytes) abort();
        remove(opened.asidePath.c_str());
        remove((opened.asidePath + "-wal").c_str());
    } else if (opened.outcome != LIST_STORE_RESTORED) {
        abort();
    }
    for (const ItemRow &row : item_list_rows()) {
        if (row.status == ITEM_DOWNLOADING || row.record->title.size() >= ITEM_TITLE_SIZE) abort();
        const ItemRecord &r = *row.record;
        size_t files = r.mainImages.size() + r.colourImages.size() + r.descImages.size() +
                       r.mainVideos.size() + r.descVideos.size();
        if (row.failedPictures < 0 || static_cast<size_t>(row.failedPictures) > files ||
            (row.failedPictures > 0 && row.status != ITEM_DONE))
            abort();
    }
    list_store_close();
    item_list_clear();
    return 0;
}
