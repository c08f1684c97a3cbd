// What a download into a file leaves and what a kept download takes: the result record, the kept
// download's options and one attempt of it. Shared by the download (http_download.h) and the file
// exchange that fills its file (file_exchange.h).
#pragma once

#include "base/buffer_cache.h"
#include "net/http_outcome.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int HTTP_ERR_FILE_OPEN = 3;  // the output file could not be created (or put in place)
inline constexpr int HTTP_ERR_FILE_WRITE = 4; // a write to it failed

// Heap record owned by the caller; release with http_file_result_free.
struct HttpFileResult {
    int success;        // 1 when the output file holds the complete body
    char *header;       // the last response head read, without its blank line; null when none arrived
    unsigned fileSize;  // on success: the number of body bytes written
    int errorType;      // on failure: HTTP_ERR_CONNECT, HTTP_ERR_RESPONSE, HTTP_ERR_FILE_OPEN or
                        // HTTP_ERR_FILE_WRITE
    char *errorMessage; // on failure: the message (GBK); else null
    char *keptPath;     // http_download_kept on success: the temporary file that holds the body; else null
};

// Releases the result and everything it owns (not the kept file). Null is ignored.
void http_file_result_free(HttpFileResult *result);

// The largest body of a video: a video is streamed to its file like a picture, so only the disk, never
// memory, grows with it.
inline constexpr int64_t HTTP_MAX_VIDEO_BODY = 2147483648LL; // 2 GiB

// Body bytes are collected this many at a time before they are written to the file.
inline constexpr size_t HTTP_DOWNLOAD_WRITE_BUFFER_SIZE = 65536;

// What a kept download takes beyond the address: its body limit, where it counts the body bytes
// written so far (for progress displays; read from any thread, set back to 0 when an attempt begins
// again), the User-Agent its requests send, and where its file's write buffer comes from.
struct HttpKeptOptions {
    int64_t maxBody = HTTP_MAX_BODY;
    std::atomic<long long> *received = nullptr; // null: not counted
    const char *userAgent = nullptr;            // null or empty: the default (http_request_head.h)
    BufferCache *writeBuffers = nullptr;        // null: a buffer of its own; else blocks of the size above
};

// One attempt of a kept download: its address, whether it keeps the connection alive, and how many
// redirects led to it. A download starts at {url, 1, 0}; an attempt begun on a stream that neither
// ended it nor failed it for good (a redirect, the retry on a fresh connection) says where it goes on.
struct HttpKeptAttempt {
    std::string url;
    int keepAlive;
    int redirectDepth;
};
