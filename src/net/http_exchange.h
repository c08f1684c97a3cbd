// One attempt of an HTTP exchange, shared by http_request (body into memory) and http_download (body
// into a file): parse the address, build and send the head, read and parse the response head, decide
// on the status, read the body by its framing into a sink, apply the completion rules, and pool or
// close the connection. Redirects and the retry are the callers' business: the outcome says which.
#pragma once

#include "net/connection_pool.h"
#include "net/http_header.h"
#include "net/transfer_watch.h"

#include <cstddef>
#include <cstdint>

inline constexpr int HTTP_MESSAGE_SIZE = 1600;

enum HttpExchangeStatus {
    HTTP_EXCHANGE_DONE,     // a complete status-200 body went into the sink
    HTTP_EXCHANGE_REDIRECT, // 301/302 with a location: header.location holds the target
    HTTP_EXCHANGE_FAILED,   // errorType / errorMessage say why; the retry rule applies
    HTTP_EXCHANGE_REFUSED   // refused for good (the address, the head, a redirect out of https): no retry
};

struct HttpExchangeOutcome {
    HttpExchangeStatus status;
    int errorType;
    char errorMessage[HTTP_MESSAGE_SIZE];
    char *head;        // heap copy of the last response head read (owned; the caller takes it), or null
    HttpHeader header; // the fields of that head
    int64_t bodyBytes; // body bytes given to the sink
};

// Where body bytes go. Every callback returns 1 to go on, or 0 after setting out's errorType and
// errorMessage. Null callbacks are skipped.
struct HttpBodySink {
    void *context;
    // The request was sent (the download creates its file here).
    int (*opened)(void *context, HttpExchangeOutcome *out);
    // Status 200 passed the body checks; contentLength is -1 when absent.
    int (*begin)(void *context, int contentLength, int isChunked, HttpExchangeOutcome *out);
    // Room to receive body bytes straight into (Content-Length and unframed bodies), or null to use
    // the exchange's own receive buffer. *capacity receives its size.
    char *(*room)(void *context, size_t *capacity);
    // Takes length body bytes at data (which may be the room it gave out).
    int (*take)(void *context, const char *data, size_t length, HttpExchangeOutcome *out);
    // The body is complete (the download closes and renames its file here).
    int (*finish)(void *context, HttpExchangeOutcome *out);
};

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
};

// Runs one attempt. *out is filled in completely; on any status other than DONE the sink has been
// told nothing more after its last failure, and the caller discards what it holds.
void http_exchange_run(const HttpExchangeRequest *request, HttpBodySink *sink, HttpExchangeOutcome *out);

// What follows an attempt. A redirect or failure at depth 8 or more is final: a ninth redirect becomes
// the failure "HTTP连继跳转已超过允许的次数。" (set in out). Any other failure of a keep-alive attempt
// is repeated once on a fresh connection in close mode; an address or head refused before connecting
// is not.
enum HttpNextStep { HTTP_NEXT_DONE, HTTP_NEXT_REDIRECT, HTTP_NEXT_RETRY, HTTP_NEXT_FAIL };
HttpNextStep http_exchange_next_step(HttpExchangeOutcome *out, int keepAlive, int redirectDepth);

// Releases out->head.
void http_exchange_outcome_release(HttpExchangeOutcome *out);
