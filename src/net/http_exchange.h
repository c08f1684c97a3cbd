// One attempt of an HTTP exchange, shared by http_request (body into memory) and http_download (body
// into a file): parse the address, build and send the head, read and parse the response head, decide
// on the status, read the body by its framing into a sink, apply the completion rules, and pool or
// close the connection. Redirects and the retry are the callers' business: the outcome says which.
#pragma once

#include "net/connection_pool.h"
#include "net/http_outcome.h"
#include "net/transfer_watch.h"

struct HttpExchangeRequest {
    const char *url;
    const char *cookie;
    const char *referer;
    int keepAlive;
    const char *postBody; // null: GET
    size_t headCapacity;  // the request head must fit in this many bytes with a terminating zero
    int skipContinue;     // 1: an "HTTP/1.1 100 Continue" head is passed over
    int downloadMessages; // 1: the download's wording of the Content-Length limit
    size_t receiveSize;   // size of the receive buffer for body bytes (at least HTTP_BUFFER_SIZE)
    TransferWatch *watch; // null, or what may end the attempt (a stop, no progress): it then ends
                          // REFUSED with the watch's message
    ConnectionPool *pool; // null, or where a keep-alive attempt takes its connection and returns it
    int64_t maxBody = 0;  // the largest body accepted, whatever its framing; 0: HTTP_MAX_BODY
    const char *userAgent = nullptr; // the User-Agent sent (http_request_head.h); null: the default
};

// The request's body limit: maxBody, or HTTP_MAX_BODY when it sets none.
inline int64_t http_exchange_max_body(const HttpExchangeRequest *request) {
    return request->maxBody > 0 ? request->maxBody : HTTP_MAX_BODY;
}

// Runs one attempt. *out is filled in completely; on any status other than DONE the sink has been
// told nothing more after its last failure, and the caller discards what it holds.
void http_exchange_run(const HttpExchangeRequest *request, HttpBodySink *sink, HttpExchangeOutcome *out);

// Begins the attempt on a new stream of an HTTP/2 session the pool has made already for the address's
// host, and returns at once: 1 when it began (onEnd(context) then comes once, with *out filled in as
// by http_exchange_run, on the session's thread or before this returns); 0 when no such session is at
// hand or the attempt would not go over one as it stands (nothing was sent: run it with
// http_exchange_run). request, sink and out must last until onEnd.
[[nodiscard]] int http_exchange_begin(const HttpExchangeRequest *request, HttpBodySink *sink,
                                      HttpExchangeOutcome *out, void (*onEnd)(void *context), void *context);

// What follows an attempt. A redirect or failure at depth 8 or more is final: a ninth redirect becomes
// the failure "HTTP连继跳转已超过允许的次数。" (set in out). Any other failure of a keep-alive attempt
// is repeated once on a fresh connection in close mode; an address or head refused before connecting
// is not.
enum HttpNextStep { HTTP_NEXT_DONE, HTTP_NEXT_REDIRECT, HTTP_NEXT_RETRY, HTTP_NEXT_FAIL };
HttpNextStep http_exchange_next_step(HttpExchangeOutcome *out, int keepAlive, int redirectDepth);

// Releases out->head.
void http_exchange_outcome_release(HttpExchangeOutcome *out);
