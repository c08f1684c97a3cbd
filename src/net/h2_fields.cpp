/*
 * Rewrites header text between the HTTP/1.1 and HTTP/2 forms. The request side parses a whole head
 * in one call. The response side builds its text over many calls, h2_response_head_add for each
 * field in turn and then h2_response_head_end, with the caller's string as the only state between
 * them.
 */
#include "net/h2_fields.h"

#include <string_view>

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

int h2_request_fields(const char *head, std::vector<H2Field> &out) {
    out.clear();
    std::string_view rest(head != nullptr ? head : "");
    size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return 0;
    std::string_view line = rest.substr(0, end);
    size_t space = line.find(' ');
    size_t last = line.rfind(' ');
    // A line with a single space, such as "GET /a", has no version part and is refused.
    if (space == std::string_view::npos || last == space) return 0;
    out.push_back({":method", std::string(line.substr(0, space))});
    out.push_back({":scheme", "https"});
    // HTTP/2 wants the pseudo fields before the ordinary ones, so :authority gets its place now,
    // and the Host line fills out[2] wherever it turns up.
    out.push_back({":authority", ""});
    out.push_back({":path", std::string(line.substr(space + 1, last - space - 1))});
    bool host = false;
    for (rest.remove_prefix(end + 2); !rest.empty() && !rest.starts_with("\r\n");) {
        end = rest.find("\r\n");
        if (end == std::string_view::npos) return 0;
        line = rest.substr(0, end);
        rest.remove_prefix(end + 2);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return 0;
        std::string name = lower(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if (name == "host") {
            out[2].value = std::string(value);
            host = true;
        } else if (name != "connection") {
            out.push_back({std::move(name), std::string(value)});
        }
    }
    return host ? 1 : 0;
}

int h2_response_head_add(std::string &head, const char *name, size_t nameLength, const char *value,
                         size_t valueLength, size_t limit) {
    std::string_view field(name, nameLength);
    if (head.empty()) {
        if (field != ":status") return 0;
        head.reserve(512);
        head += "HTTP/2 ";
    } else {
        if (field.starts_with(':')) return 1;
        head.append(name, nameLength);
        head += ": ";
    }
    head.append(value, valueLength);
    head += "\r\n";
    // Two bytes stay reserved for the closing CRLF: with a limit of 100, a head of 98 bytes passes
    // and one of 99 fails.
    return head.size() + 2 <= limit ? 1 : 0;
}

int h2_response_head_end(std::string &head, size_t limit) {
    if (head.empty() || head.size() + 2 > limit) return 0;
    head += "\r\n";
    return 1;
}
