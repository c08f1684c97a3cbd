// What one attempt of an HTTP exchange ends with, and the sink its body goes into: shared by the
// exchange (http_exchange.h) and the body reader it drives (http_body_reader.h).
#pragma once

#include "net/http_errors.h"
#include "net/http_header.h"

#include <cstddef>
#include <cstdint>
#include <string>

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

// Sets out's status to FAILED with errorType and a formatted message.
void http_exchange_fail(HttpExchangeOutcome *out, int errorType, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// A body limit as the messages name it: "10M" for the pictures' limit, "2G" for a whole number of GiB.
std::string http_body_limit_text(int64_t limit);
