// Arbitrary user-dirs.dirs texts through the desktop folder reader: no crash, and a folder it finds is
// absolute (or under the home given), ends in no separator and holds no line break.
#include "app/user_dirs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string folder = user_dirs_desktop(text, "/home/u");
    if (folder.empty()) return 0;
    check(folder[0] == '/');
    check(folder.size() == 1 || folder.back() != '/');
    check(folder.find('\n') == std::string::npos);
    return 0;
}
