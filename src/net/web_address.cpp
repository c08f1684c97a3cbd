/*
 * Brings an http or https address into one normal form: lower-case scheme and host, a plain
 * decimal port, and a path that starts with a slash and is percent-encoded. web_address_normalise
 * builds the result in a local string and hands it over only when every check has passed.
 * web_address_is_normal runs the same conversion and compares, so the two cannot disagree.
 */
#include "net/web_address.h"

#include "base/number_text.h"
#include "text/charset.h"
#include "text/text.h"

#include <cstring>
#include <string_view>

namespace {

// Anything else refuses the address, including "@" before a host and the brackets of an IPv6
// literal.
bool is_host_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Host and optional port, lower-cased into out. false when anything else is there.
bool take_authority(std::string_view authority, std::string &out) {
    size_t colon = authority.find(':');
    std::string_view host = authority.substr(0, colon);
    if (host.empty()) return false;
    for (char c : host) {
        if (!is_host_byte(c)) return false;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    if (colon == std::string_view::npos) return true;
    std::string_view port = authority.substr(colon + 1);
    // Five digits keep value at 99999 or less, so it cannot overflow before the range check.
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    out += ':';
    // Writing the number back drops leading zeros: ":0080" becomes ":80". A default port is kept.
    out += std::to_string(value);
    return true;
}

// True when the "%" at this position has two hexadecimal digits after it within text.
bool is_escape_at(std::string_view text, size_t at) {
    return at + 2 < text.size() && hex_digit_value(text[at + 1]) >= 0 && hex_digit_value(text[at + 2]) >= 0;
}

// Path, query and fragment, with every byte that could end an argument, a line or the address itself
// percent-encoded.
void take_rest(std::string_view rest, std::string &out) {
    static const char HEX[] = "0123456789ABCDEF";
    if (rest.empty() || rest[0] != '/') out += '/';
    for (size_t i = 0; i < rest.size(); i++) {
        // Unsigned, so that c >> 4 stays a valid index into HEX for bytes above 0x7F.
        auto c = static_cast<unsigned char>(rest[i]);
        // Existing escapes are kept, so normalising twice changes nothing: "%20" stays, while the
        // lone "%" in "100%" becomes "%25".
        bool plain = c > 0x20 && c < 0x7F && strchr("\"<>\\^`{|}", c) == nullptr &&
                     (c != '%' || is_escape_at(rest, i));
        if (plain) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += HEX[c >> 4];
        out += HEX[c & 0x0F];
    }
}

} // namespace

bool web_address_normalise(const char *address, std::string &out) {
    // On failure out stays empty. It is cleared before address is copied, so address must not
    // point into out.
    out.clear();
    if (address == nullptr) return false;
    std::string copy(address);
    const char *trimmed = text_trim(copy.data());
    // The match ignores case, but the lower-case literal is what goes into the result.
    const char *scheme = text_starts_with_nocase(trimmed, "https://")  ? "https://"
                         : text_starts_with_nocase(trimmed, "http://") ? "http://"
                                                                       : nullptr;
    if (scheme == nullptr) return false;
    std::string_view text = trimmed;
    text.remove_prefix(strlen(scheme));
    size_t end = text.find_first_of("/?#");
    std::string_view authority = text.substr(0, end);
    std::string_view rest = end == std::string_view::npos ? std::string_view() : text.substr(end);
    std::string normal = scheme;
    if (!take_authority(authority, normal)) return false;
    // Non-ASCII text of the address arrived as UTF-8 and was turned into GBK with the rest of the
    // block; browsers and servers expect it percent-encoded as UTF-8.
    std::string restUtf8 = gbk_to_utf8_or_same(rest);
    take_rest(restUtf8, normal);
    // Measured after encoding, which turns one byte into three.
    if (normal.size() > WEB_ADDRESS_MAX) return false;
    out = std::move(normal);
    return true;
}

bool web_address_is_normal(const char *address) {
    std::string normal;
    return address != nullptr && web_address_normalise(address, normal) && normal == address;
}
