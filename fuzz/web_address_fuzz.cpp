// Arbitrary page addresses (the decoded last field of a pasted block) through the normaliser: no crash,
// and every address it keeps is one plain http(s) argument that normalises to itself.
#include "net/web_address.h"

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
    if (size > 1 << 14) return 0;
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string normal;
    if (!web_address_normalise(text.c_str(), normal)) {
        check(normal.empty());
        return 0;
    }
    check(normal.size() <= WEB_ADDRESS_MAX);
    check(normal.rfind("http://", 0) == 0 || normal.rfind("https://", 0) == 0);
    for (unsigned char c : normal)
        check(c > 0x20 && c < 0x7F && strchr("\"<>\\^`{|}", c) == nullptr);
    check(web_address_is_normal(normal.c_str()));
    return 0;
}
