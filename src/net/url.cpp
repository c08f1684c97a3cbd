/*
 * Splits addresses into heap-owned parts, extracts file extensions and decodes form text, working
 * on raw bytes throughout. url_parse finds the host by its distance from the first slash, then
 * cuts the port off it and derives TLS from the scheme and port. Its results must be released with
 * url_parts_free.
 */
#include "net/url.h"

#include "base/alloc.h"
#include "base/number_text.h"
#include "text/text.h"

#include <cstdlib>
#include <cstring>
#include <string>

int url_parse(const char *address, UrlParts *out) {
    if (address == nullptr || out == nullptr) return 0;
    if (!text_starts_with_nocase(address, "http") && !text_starts_with_nocase(address, "//")) return 0;
    const char *firstSlash = strchr(address, '/');
    if (firstSlash == nullptr) return 0;
    size_t length = strlen(address);
    size_t hostStart = static_cast<size_t>(firstSlash - address) + 2;
    if (hostStart > length) return 0; // no room for a host at all: "http:/" or "http/"

    const char *host = address + hostStart;
    const char *pathStart = strchr(host, '/');
    // The copy is certain to contain the missing slash, so the recursion goes one level deep. The
    // parts are copies and outlive withSlash.
    if (pathStart == nullptr) {
        std::string withSlash(address);
        withSlash += '/';
        return url_parse(withSlash.c_str(), out);
    }

    out->path = base_copy_range(pathStart, strlen(pathStart));
    size_t hostLength = static_cast<size_t>(pathStart - host);
    std::string portText;
    bool explicitPort = false;
    // A leading colon means an empty host with a port; the search below starts at the second byte
    // and would miss it.
    if (hostLength > 0 && host[0] == ':') {
        out->host = base_copy_range(host, 0);
        portText.assign(host + 1, hostLength - 1);
        explicitPort = true;
    } else {
        // The search is bounded by the host's length, so a colon in the path is not taken for a
        // port.
        const void *colon = hostLength > 1 ? memchr(host + 1, ':', hostLength - 1) : nullptr;
        if (colon != nullptr) {
            const char *c = static_cast<const char *>(colon);
            out->host = base_copy_range(host, static_cast<size_t>(c - host));
            portText.assign(c + 1, static_cast<size_t>(pathStart - c - 1));
            explicitPort = true;
        } else {
            out->host = base_copy_range(host, hostLength);
        }
    }
    // An https address that went out as plain text would reach its server unencrypted and unchecked.
    bool https = text_starts_with_nocase(address, "https:");
    out->port = explicitPort ? text_to_int(portText.c_str()) : https ? 443 : 80;
    out->tls = https || out->port == 443 ? 1 : 0;
    return 1;
}

// Nulling the pointers makes a second call harmless.
void url_parts_free(UrlParts *parts) {
    if (parts == nullptr) return;
    free(parts->host);
    free(parts->path);
    parts->host = nullptr;
    parts->path = nullptr;
}

char *url_get_extension(const char *address, char *out, int max) {
    if (out == nullptr) return nullptr;
    out[0] = '\0';
    if (address == nullptr || max < 0) return nullptr;
    const char *lastSlash = strrchr(address, '/');
    if (lastSlash == nullptr) return nullptr;
    const char *dot = strrchr(lastSlash, '.');
    if (dot == nullptr) return nullptr;
    const char *start = dot + 1;
    const char *end = strchr(start, '?');
    if (end == nullptr) end = strchr(start, '#');
    size_t length = end != nullptr ? static_cast<size_t>(end - start) : strlen(start);
    // A longer extension is cut, not refused: "jpeg" with max 3 gives "jpe".
    if (length > static_cast<size_t>(max)) length = static_cast<size_t>(max);
    memcpy(out, start, length);
    out[length] = '\0';
    return out;
}

// Writing never overtakes reading, so one buffer is enough: "%41+b" with length 5 becomes "A b"
// and returns 3. The buffer needs length + 1 bytes, because text with nothing to decode keeps its
// length and the zero follows it.
int url_decode(char *text, int length) {
    int write = 0;
    for (int read = 0; read < length; read++) {
        char c = text[read];
        if (c == '+') {
            // Both digits must lie within length; a cut-off "%4" at the end is copied as it
            // stands.
            text[write++] = ' ';
        } else if (c == '%' && length - read > 2 && hex_digit_value(text[read + 1]) >= 0 &&
                   hex_digit_value(text[read + 2]) >= 0) {
            text[write++] =
                static_cast<char>(hex_digit_value(text[read + 1]) * 16 + hex_digit_value(text[read + 2]));
            read += 2;
        } else {
            text[write++] = c;
        }
    }
    text[write] = '\0';
    return write;
}
