// The parsed response head of one HTTP exchange, and the fixed sizes the exchange works with.
#pragma once

// Receive buffer of the head (and of chunk-size lines and the last chunk's line end): this many bytes.
inline constexpr int HTTP_BUFFER_SIZE = 8192;

// Largest body the exchange accepts, whatever its framing (Content-Length, chunks, end of connection).
inline constexpr int HTTP_MAX_BODY = 10485760;

struct HttpHeader {
    int contentLength;        // "Content-Length: " value, -1 when absent
    int isChunked;            // 1 when a line reads exactly "Transfer-Encoding: chunked" (any case)
    char location[512];       // the redirect target, already made absolute
    char connection[16];      // "Connection: " value
    char contentEncoding[32]; // "Content-Encoding: " value
};
