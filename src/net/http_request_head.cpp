/*
 * Assembles the text of an HTTP request head in a std::string and copies it to the caller's buffer
 * once its full length is known to fit. The referer and cookie are checked for line breaks first
 * and refused, while the User-Agent is cut at its first break by http_user_agent_sent. The form
 * body is only measured here, not written.
 */
#include "net/http_request_head.h"

#include <cstring>
#include <string>

int http_has_line_break(const char *text) {
    return text != nullptr && strpbrk(text, "\r\n") != nullptr ? 1 : 0;
}

std::string http_user_agent_sent(const char *userAgent) {
    if (userAgent == nullptr || userAgent[0] == '\0') return HTTP_DEFAULT_USER_AGENT;
    size_t length = strcspn(userAgent, "\r\n");
    if (length > HTTP_USER_AGENT_SIZE - 1) length = HTTP_USER_AGENT_SIZE - 1;
    return std::string(userAgent, length);
}

int http_request_head_build(char *out, size_t capacity, const HttpRequestHeadParts *p) {
    // An empty but non-null body still makes a POST, with Content-Length 0.
    bool post = p->postBody != nullptr;
    bool referer = p->referer != nullptr && p->referer[0] != '\0';
    bool cookie = p->cookie != nullptr && p->cookie[0] != '\0';
    if ((referer && http_has_line_break(p->referer)) || (cookie && http_has_line_break(p->cookie)))
        return HTTP_HEAD_LINE_BREAK;

    std::string head;
    head.reserve(512);
    head += post ? "POST " : "GET ";
    head += p->path;
    head += p->keepAlive ? " HTTP/1.1" : " HTTP/1.0";
    head += "\r\nAccept: */*";
    head += "\r\nAccept-Language: zh-cn";
    head += "\r\nUser-Agent: ";
    head += http_user_agent_sent(p->userAgent);
    head += "\r\nHost: ";
    head += p->host;
    // Both default ports are left out whatever the scheme; port 8080 on a.b gives "Host:
    // a.b:8080".
    if (p->port != 80 && p->port != 443) {
        head += ":";
        head += std::to_string(p->port);
    }
    if (referer) head += std::string("\r\nReferer: ") + p->referer;
    if (post) {
        head += "\r\nContent-Type: application/x-www-form-urlencoded";
        head += "\r\nContent-Length: " + std::to_string(strlen(p->postBody));
    }
    head += p->keepAlive ? "\r\nConnection: keep-alive" : "\r\nConnection: close";
    if (cookie) head += std::string("\r\nCookie: ") + p->cookie;
    head += "\r\n\r\n";

    // The terminating zero needs room too: a 511-byte head fits a capacity of 512, a 512-byte one
    // does not.
    if (head.size() + 1 > capacity) {
        if (capacity > 0) out[0] = '\0';
        return HTTP_HEAD_TOO_LONG;
    }
    memcpy(out, head.c_str(), head.size() + 1);
    return static_cast<int>(head.size());
}
