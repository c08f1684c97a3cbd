// Feeds arbitrary titles and colour names (GBK from outside) to the output naming. Whatever the bytes,
// the item folder must be one plain name directly inside the download folder, and a short title must
// always give a folder path the file system can take.
#include "download/output_naming.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Number of names between separators in a system path.
int count_names(const char *path) {
    int names = 1;
    for (const char *p = path; *p != '\0'; p++)
        names += *p == '/';
    return names;
}

void check_item_folder(const std::string &title) {
    OutputPath folder;
    int ok = item_folder_path("d", title.c_str(), folder);
    if (!ok) {
        if (title.size() <= 80) abort(); // 80 GBK bytes are at most 120 bytes of UTF-8: always fits
        return;
    }
    char native[OUTPUT_PATH_SIZE * 2];
    if (platform_native_path(folder, native, sizeof native) != 1) abort();
    if (strncmp(native, "d/", 2) != 0 || strchr(native + 2, '/') != nullptr) abort();
    const char *name = native + 2;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) abort();
    if (title.empty() != (name[0] == '\0')) abort();
}

void check_colour_file(const std::string &colour) {
    OutputPath path;
    if (!output_file_name(path, "d/item", OUTPUT_COLOUR_IMAGE, 3, ".jpg", colour.c_str())) return;
    char native[OUTPUT_PATH_SIZE * 2];
    if (platform_native_path(path, native, sizeof native) != 1 || count_names(native) != 3) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data),
                     strnlen(reinterpret_cast<const char *>(data), size));
    if (text.size() > 255) text.resize(255); // the capacity of an item's title
    std::string cleaned = text;
    file_name_clean(cleaned.data());
    if (strlen(cleaned.c_str()) != text.size()) abort();
    check_item_folder(text);
    check_colour_file(text);
    return 0;
}
