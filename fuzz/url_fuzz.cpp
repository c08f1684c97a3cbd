// Arbitrary addresses (pasted blocks and Location headers both reach these) through the address
// splitter, the extension reader and the form decoder: no crash, and each result keeps its promises.
#include "net/url.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 16) return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    const char *address = text.c_str(); // stops at the first zero byte, as the program's texts do

    UrlParts parts{};
    if (url_parse(address, &parts) == 1) {
        check(parts.host != nullptr && parts.path != nullptr && parts.path[0] == '/');
        check(strchr(parts.host, '/') == nullptr);
        check(strlen(parts.host) + strlen(parts.path) <= strlen(address) + 1);
        url_parts_free(&parts);
    } else {
        check(parts.host == nullptr && parts.path == nullptr);
    }

    char extension[9];
    char *found = url_get_extension(address, extension, 8);
    check(strlen(extension) <= 8);
    check(found == nullptr || found == extension);

    std::string decoded = text;
    int length = url_decode(decoded.data(), static_cast<int>(decoded.size()));
    check(length >= 0 && static_cast<size_t>(length) <= text.size());
    check(decoded[static_cast<size_t>(length)] == '\0');
    return 0;
}
