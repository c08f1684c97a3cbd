// The request head the exchange sends, with the User-Agent text its caller chose.
#pragma once

#include <cstddef>
#include <string>

inline constexpr int HTTP_USER_AGENT_SIZE = 256;
inline constexpr const char *HTTP_DEFAULT_USER_AGENT =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/92.0.4515.131 Safari/537.36";

struct HttpRequestHeadParts {
    const char *host;
    int port;
    const char *path;     // path and query as they follow the host in the address
    const char *referer;  // null or empty: no Referer line
    const char *cookie;   // null or empty: no Cookie line
    const char *postBody; // null: GET; otherwise POST with a form body of this text
    int keepAlive;        // 1: HTTP/1.1 and "Connection: keep-alive"; 0: HTTP/1.0 and "Connection: close"
    const char *userAgent = nullptr; // null or empty: HTTP_DEFAULT_USER_AGENT; at most 255 bytes are sent,
                                     // and a CR or LF ends it (it never starts a header line of its own)
};

inline constexpr int HTTP_HEAD_TOO_LONG = -1;
inline constexpr int HTTP_HEAD_LINE_BREAK = -2;

// Writes the head (request line, the header lines in their fixed order, the blank line) into out,
// zero-terminated, and returns its length. HTTP_HEAD_TOO_LONG when it does not fit in capacity bytes
// with its zero (nothing usable is written then); HTTP_HEAD_LINE_BREAK when the referer or cookie
// holds a CR or LF, which would start a header line of its own.
int http_request_head_build(char *out, size_t capacity, const HttpRequestHeadParts *parts);

// 1 when text holds a CR or LF.
int http_has_line_break(const char *text);

// The User-Agent text a head built with userAgent carries: the default for null or empty, else the
// text up to its first CR or LF, cut to HTTP_USER_AGENT_SIZE - 1 bytes.
[[nodiscard]] std::string http_user_agent_sent(const char *userAgent);
