#include "remote/remote_settings.h"

#include "app/digest.h"
#include "app/scrambled.h"
#include "app/site.h"
#include "app/version.h"
#include "text/charset.h"
#include "text/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The service's address: site, version, digest of the executable.
constexpr Scrambled SETTINGS_ADDRESS("%s/zodirore/settings.txt?v=%0.1f&id=%s");

void copy_cut(char *field, int capacity, const char *text) {
    size_t length = strlen(text);
    if (length > static_cast<size_t>(capacity - 1)) length = static_cast<size_t>(capacity - 1);
    memcpy(field, text, length);
    field[length] = '\0';
}

} // namespace

void remote_settings_read(const char *body, int length, RemoteSettings *out) {
    memset(out, 0, sizeof *out);
    std::string raw(body, length > 0 ? static_cast<size_t>(length) : 0);
    int convertedLength = 0;
    char *converted = utf8_to_gbk(raw.c_str(), &convertedLength);
    std::string list = converted != nullptr ? std::string(converted) : raw;
    free(converted);

    char *cursor = list.data();
    for (int position = 0; position <= REMOTE_LAST_POSITION; position++) {
        char *field = text_next_field(&cursor, "^");
        if (field == nullptr) break;
        if (position == 0) copy_cut(out->status, REMOTE_STATUS_SIZE, field);
        if (position == 23) copy_cut(out->userAgent, REMOTE_USER_AGENT_SIZE, field);
    }
}

std::string remote_settings_address() {
    std::string base = site_base_address();
    std::string format = SETTINGS_ADDRESS.text();
    int needed = snprintf(nullptr, 0, format.c_str(), base.c_str(), PROGRAM_VERSION, programDigest);
    std::string address(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    snprintf(address.data(), address.size() + 1, format.c_str(), base.c_str(), PROGRAM_VERSION,
             programDigest);
    return address;
}
