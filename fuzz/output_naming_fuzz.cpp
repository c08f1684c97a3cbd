// Feeds arbitrary titles and colour names (GBK from outside) to the output naming. Whatever the bytes,
// the item folder must be one plain name directly inside the download folder, and a short title must
// always give a folder path the file system can take. The report of changed names, under Windows
// rules and without, names a name exactly when it is not its text's ordinary cleaning, and names it
// as it is made.
#include "download/name_changes.h"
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

std::string sanitized(std::string text) {
    file_name_sanitize(text.data());
    return text;
}

void check_changes_reported(const std::string &text) {
    ItemRecord record;
    record.title = text;
    record.colourNames = {text};
    record.colourImages = {"https://img.example/c.png"};
    for (bool windows : {false, true}) {
        FileNameRules rules{windows, 255};
        std::vector<NameChange> changes = item_name_changes(record, true, rules);
        OutputPath folder;
        item_folder_name(text.c_str(), folder, sizeof folder, rules);
        NameMade file = colour_image_name(1, ".png", text.c_str(), rules);
        bool folderChanged = folder != sanitized(text);
        bool fileChanged = file.name != "颜色分类图-01-" + sanitized(text) + ".png";
        if (changes.size() != static_cast<size_t>(folderChanged) + static_cast<size_t>(fileChanged)) abort();
        for (const NameChange &change : changes) {
            if (change.how == NAME_UNCHANGED || change.given != text) abort();
            if (change.used != (change.folder ? std::string(folder) : file.name)) abort();
        }
        if (folderChanged && !changes[0].folder) abort();
    }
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
    check_changes_reported(text);
    return 0;
}
