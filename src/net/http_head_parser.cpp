/*
 * Finds where a response head ends in bytes that arrive in pieces, then turns its text into header
 * fields and a verdict on the status. Progress is kept in the parser struct, so a blank line split
 * between two reads is still found. The field pass needs the finished, zero-terminated head and
 * resolves a redirect target as it meets one. The status is judged after that pass, because a 301
 * or 302 counts as a redirect only when a location has been stored.
 */
#include "net/http_head_parser.h"

#include "base/number_text.h"
#include "text/text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char BLANK_LINE[] = "\r\n\r\n";

// 1 when the line of the given length begins with prefix, ignoring ASCII case. The line runs on into
// the rest of the zero-terminated head, but no prefix holds a CR, so a match never crosses its end.
bool line_starts_with(const char *line, size_t length, const char *prefix) {
    return length >= strlen(prefix) && text_starts_with_nocase(line, prefix);
}

// The status line comes through here too; a line that matches no prefix leaves the header
// unchanged.
void parse_line(const char *line, size_t length, const char *requestUrl, HttpHeader *header) {
    static const char CONTENT_LENGTH[] = "Content-Length: ";
    static const char CHUNKED[] = "Transfer-Encoding: chunked";
    static const char LOCATION[] = "Location: ";
    static const char CONNECTION[] = "Connection: ";
    static const char CONTENT_ENCODING[] = "Content-Encoding: ";
    if (line_starts_with(line, length, CONTENT_LENGTH)) {
        // The copy ends the value where the line ends; in the head itself a CR and further lines
        // may follow.
        std::string value(line + sizeof CONTENT_LENGTH - 1, length - (sizeof CONTENT_LENGTH - 1));
        header->contentLength = text_to_int(value.c_str());
    } else if (length == sizeof CHUNKED - 1 && line_starts_with(line, length, CHUNKED)) {
        // The equal length demands a whole-line match, so "Transfer-Encoding: chunked, x" does not
        // set the flag.
        header->isChunked = 1;
    } else if (line_starts_with(line, length, LOCATION)) {
        std::string value(line + sizeof LOCATION - 1, length - (sizeof LOCATION - 1));
        http_location_resolve(requestUrl, value.c_str(), header->location, sizeof header->location);
    } else if (line_starts_with(line, length, CONNECTION)) {
        text_copy_cut(header->connection, sizeof header->connection, line + sizeof CONNECTION - 1,
                      length - (sizeof CONNECTION - 1));
    } else if (line_starts_with(line, length, CONTENT_ENCODING)) {
        text_copy_cut(header->contentEncoding, sizeof header->contentEncoding,
                      line + sizeof CONTENT_ENCODING - 1, length - (sizeof CONTENT_ENCODING - 1));
    }
}

bool starts_with_any(const char *head, std::initializer_list<const char *> prefixes) {
    for (const char *prefix : prefixes) {
        if (text_starts_with_nocase(head, prefix)) return true;
    }
    return false;
}

} // namespace

void http_head_parser_init(HttpHeadParser *parser) {
    parser->state = HTTP_HEAD_READING;
    parser->held = 0;
    parser->matched = 0;
    parser->length = 0;
    parser->head[0] = '\0';
}

size_t http_head_parser_feed(HttpHeadParser *parser, const char *bytes, size_t length) {
    if (parser->state != HTTP_HEAD_READING) return 0;
    size_t taken = 0;
    while (taken < length && parser->held < HTTP_BUFFER_SIZE) {
        char c = bytes[taken++];
        parser->head[parser->held++] = c;
        // matched carries over between calls: if one read ends in CR LF CR, it stays 3 and a LF
        // opening the next read completes the head.
        if (c == BLANK_LINE[parser->matched]) {
            if (++parser->matched == 4) {
                parser->state = HTTP_HEAD_DONE;
                // The terminator overwrites the first of the four blank-line bytes, so the last
                // header line keeps no CRLF of its own.
                parser->length = parser->held - 4;
                parser->head[parser->length] = '\0';
                return taken;
            }
        } else {
            // A CR that breaks a match may itself begin the blank line: after CR LF CR, another CR
            // restarts the count at 1, not 0.
            parser->matched = (c == '\r') ? 1 : 0;
        }
    }
    // A blank line ending exactly on the last permitted byte has already returned as done above,
    // so a full buffer here means none was found.
    if (parser->held >= HTTP_BUFFER_SIZE) parser->state = HTTP_HEAD_FAILED;
    return taken;
}

void http_header_clear(HttpHeader *header) {
    memset(header, 0, sizeof *header);
    // Zero is a valid body length, so an absent Content-Length needs a value of its own.
    header->contentLength = -1;
}

void http_header_parse(const char *head, const char *requestUrl, HttpHeader *header) {
    const char *line = head;
    for (;;) {
        const char *end = strstr(line, "\r\n");
        size_t length = end != nullptr ? static_cast<size_t>(end - line) : strlen(line);
        parse_line(line, length, requestUrl, header);
        // The last line has no CRLF after it, so it is parsed before the loop ends.
        if (end == nullptr) break;
        line = end + 2;
    }
}

void http_location_resolve(const char *requestUrl, const char *value, char *out, size_t size) {
    if (text_starts_with_nocase(value, "http:") || text_starts_with_nocase(value, "https:")) {
        snprintf(out, size, "%s", value);
        return;
    }
    size_t urlLength = strlen(requestUrl);
    const char *from = urlLength >= 8 ? requestUrl + 8 : nullptr;
    if (value[0] == '/') {
        const char *slash = from != nullptr ? strchr(from, '/') : nullptr;
        if (slash == nullptr) {
            snprintf(out, size, "%s%s", requestUrl, value);
        } else {
            snprintf(out, size, "%.*s%s", static_cast<int>(slash - requestUrl), requestUrl, value);
        }
        return;
    }
    const char *slash = from != nullptr ? strrchr(from, '/') : nullptr;
    if (slash == nullptr) {
        snprintf(out, size, "%s/%s", requestUrl, value);
    } else {
        // The + 1 keeps the slash itself: a request path of /a/b with the value c gives /a/c.
        snprintf(out, size, "%.*s%s", static_cast<int>(slash - requestUrl + 1), requestUrl, value);
    }
}

HttpStatusKind http_status_kind(const char *head, const HttpHeader *header) {
    if (starts_with_any(head, {"HTTP/1.1 200", "HTTP/1.0 200"})) return HTTP_STATUS_OK;
    if (header->location[0] != '\0' &&
        starts_with_any(head, {"HTTP/1.0 301", "HTTP/1.1 301", "HTTP/1.0 302", "HTTP/1.1 302"}))
        return HTTP_STATUS_REDIRECT;
    if (starts_with_any(head, {"HTTP/1.0 404", "HTTP/1.1 404"})) return HTTP_STATUS_NOT_FOUND;
    return HTTP_STATUS_OTHER;
}

int http_head_is_continue(const char *head) {
    return text_starts_with_nocase(head, "HTTP/1.1 100 Continue");
}
