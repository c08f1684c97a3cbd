#include "platform/fs.h"

#include <string>

namespace {

// Length of the part of a GBK path before its last separator ("/" or "\\"), or 0 when it has none.
// The second byte of a double-byte character may be 0x5C and is passed over with its first.
size_t parent_length(const std::string &gbkPath) {
    size_t parent = 0;
    for (size_t at = 0; at < gbkPath.size(); at++) {
        unsigned char c = static_cast<unsigned char>(gbkPath[at]);
        if (c >= 0x81 && c <= 0xFE && at + 1 < gbkPath.size())
            at++;
        else if (c == '/' || c == '\\')
            parent = at;
    }
    return parent;
}

} // namespace

int platform_make_folders(const char *gbkPath) {
    std::string path = gbkPath;
    if (path.empty()) return 0;
    if (platform_is_directory(gbkPath)) return 1;
    size_t parent = parent_length(path);
    if (parent > 0) platform_make_folders(path.substr(0, parent).c_str());
    platform_mkdir(gbkPath);
    return platform_is_directory(gbkPath);
}
