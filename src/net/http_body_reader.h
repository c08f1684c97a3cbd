// Reading a status-200 response body by its framing into a sink, and the completion rules that decide
// whether what arrived is the whole body. Part of the exchange (http_exchange.cpp); not for callers.
#pragma once

#include "net/chunked_decoder.h"
#include "net/http_connection.h"
#include "net/http_outcome.h"

#include <cstddef>

struct HttpBodyReader {
    HttpConnection *connection;
    char *buffer; // the exchange's receive buffer
    size_t bufferSize;
    const char *pending; // body bytes that came with the head
    size_t pendingLength;
    HttpBodySink *sink;
    int contentLength; // -1 when absent
    int isChunked;
    int64_t maxBody; // the largest body accepted
    int64_t total;   // body bytes given to the sink
    long lastResult; // the last receive's result and, when it failed, its error code
    int lastError;
    ChunkedDecoder decoder; // chunked bodies only
};

// Each reads until its framing says the body is over or the connection ends. 1 when the loop ended
// without a failure of its own (the completion rules then decide), 0 with out's error set.
int http_read_sized_body(HttpBodyReader *reader, HttpExchangeOutcome *out);
int http_read_unframed_body(HttpBodyReader *reader, HttpExchangeOutcome *out);
int http_read_chunked_body(HttpBodyReader *reader, HttpExchangeOutcome *out);

// The completion rules of keep-alive (keepAlive 1) and close mode. 1 when the body is complete;
// 0 with the incomplete-body message in out.
int http_body_complete(const HttpBodyReader *reader, int keepAlive, HttpExchangeOutcome *out);

// The incomplete-body message of the mode, for a connection that ended before the head was complete
// (headBytes received of it).
void http_head_cut_message(int keepAlive, int headBytes, long lastResult, int lastError,
                           HttpExchangeOutcome *out);
