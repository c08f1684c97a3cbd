// Finding the end of a response head in bytes that arrive in pieces, and reading its fields.
//
// The framing, as a byte-fed state machine:
//   head = *OCTET CRLF CRLF      ; the blank line must end within the first HTTP_BUFFER_SIZE bytes
// The parser takes bytes until the blank line is complete (or the limit is reached) and reports how
// many it took; the bytes after the blank line are the first body bytes and stay with the caller.
// The head is kept in the parser (without its blank line, zero-terminated) for the caller to copy.
//
// The fields: the head is split at CRLF; each line is matched by prefix, ignoring ASCII case, and a
// repeated header's last line wins:
//   "Content-Length: " decimal (beyond the int range it saturates, so it fails the size checks)
//   "Transfer-Encoding: chunked" (the whole line)
//   "Location: " made absolute against the request address (see http_location_resolve)
//   "Connection: ", "Content-Encoding: " (cut to fit their fields)
#pragma once

#include "net/http_header.h"

#include <cstddef>

enum HttpHeadState { HTTP_HEAD_READING, HTTP_HEAD_DONE, HTTP_HEAD_FAILED };

// The failure text of HTTP_HEAD_FAILED.
inline constexpr const char *HTTP_HEAD_TOO_LONG_MESSAGE =
    "读取 HTTP_BUFFER_SIZE 字节, 还没有读取完整个 HTTP Head.";

struct HttpHeadParser {
    HttpHeadState state;
    int held;    // head bytes taken so far (with the blank line once done)
    int matched; // how many bytes of "\r\n\r\n" the last bytes taken match
    int length;  // once done: the head's length without its blank line
    char head[HTTP_BUFFER_SIZE + 1];
};

void http_head_parser_init(HttpHeadParser *parser);

// Takes bytes up to and including the head's blank line; returns how many were taken. Takes nothing
// once the parser is done or failed. Fails when HTTP_BUFFER_SIZE bytes hold no blank line.
size_t http_head_parser_feed(HttpHeadParser *parser, const char *bytes, size_t length);

// contentLength -1, everything else zero or empty.
void http_header_clear(HttpHeader *header);

// Reads the fields of a head (zero-terminated, without its blank line) into *header, which the
// caller cleared; requestUrl is the address the request went to.
void http_header_parse(const char *head, const char *requestUrl, HttpHeader *header);

// Makes a Location value absolute into out (cut to size - 1 bytes): a value beginning "http:" or
// "https:" (any case) unchanged; a value beginning "/" after the request address's scheme and host
// (the part before the first "/" from its ninth character on, or the whole address); anything else
// after the last "/" from the ninth character on (or after the whole address and a "/").
void http_location_resolve(const char *requestUrl, const char *value, char *out, size_t size);

enum HttpStatusKind { HTTP_STATUS_OK, HTTP_STATUS_REDIRECT, HTTP_STATUS_NOT_FOUND, HTTP_STATUS_OTHER };

// 200 (HTTP/1.0 or 1.1) goes on to the body; 301/302 with a non-empty location redirects; 404 is
// not found; everything else is an unacceptable status.
HttpStatusKind http_status_kind(const char *head, const HttpHeader *header);

// 1 for a head beginning "HTTP/1.1 100 Continue" (any case).
int http_head_is_continue(const char *head);
