// One complete HTTP/1.1 (keep-alive) or HTTP/1.0 (close) request whose response body is returned in
// memory. It follows 301/302 redirects (at most 8, never from https to another scheme), reads bodies
// framed by Content-Length, by chunks or by the end of the connection (at most 10 MB whatever the
// framing), and reports every failure as text. In keep-alive mode it takes its connection from the
// caller's pool and returns it there (with no pool the connection is closed after the exchange), and
// after any failure repeats the whole exchange once on a fresh connection in close mode. An https address
// (any case, any port) and port 443 speak TLS. Safe to call from several threads at once.
#pragma once

#include "net/connection_pool.h"
#include "net/http_errors.h"
#include "net/http_header.h"

// Heap record owned by the caller; release with http_result_free.
struct HttpResult {
    int success;        // 1 when a status-200 response was read completely
    char *header;       // the last response head read, without its blank line; null when none arrived
    char *body;         // on success: the body bytes and one 0 byte after them; else null
    int bodyLength;     // on success: the number of body bytes
    int errorType;      // on failure: HTTP_ERR_CONNECT or HTTP_ERR_RESPONSE
    char *errorMessage; // on failure: the message (GBK); else null
};

// url: absolute address; cookie / referer: sent when not null and not empty; keepAlive: 1 or 0;
// redirectDepth: redirects already followed (callers pass 0); postBody: null for GET, else the form
// body of a POST; pool: the keep-alive connections to use (null: none). Never returns null.
[[nodiscard]] HttpResult *http_request(const char *url, const char *cookie, const char *referer,
                                       int keepAlive, int redirectDepth, const char *postBody,
                                       ConnectionPool *pool = nullptr);

// Releases the result and everything it owns. Null is ignored.
void http_result_free(HttpResult *result);
