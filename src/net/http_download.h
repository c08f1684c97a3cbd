// Fetches one address with GET and streams the response body into a file, by the same rules as
// http_request (redirects, framings, limits, keep-alive pools, one close-mode retry after a failure).
// The body goes into a temporary file of a short name of its own in the output path's folder
// (platform_create_temp_file) that is renamed to the output path only when the body is complete: a
// failed download leaves no file of its own behind, and the output path holds either the complete
// picture or what it held before.
// Safe to call from several threads at once (each with its own output path).
#pragma once

#include "base/buffer_cache.h"
#include "net/http_request.h"
#include "net/transfer_watch.h"

#include <atomic>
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

// url, cookie, referer, keepAlive, redirectDepth as for http_request (callers pass 0 as depth);
// outputPath: the file to create (GBK), replacing any file of that name on success. Never returns null.
// pool: the keep-alive connections to use (null: none).
[[nodiscard]] HttpFileResult *http_download(const char *url, const char *cookie, const char *referer,
                                            int keepAlive, int redirectDepth, const char *outputPath,
                                            ConnectionPool *pool = nullptr);

// http_download whose every attempt (retries and redirects included) is watched by watch (null: none),
// which the caller has started: once it ends the transfer (a stop whose grace ran out, no progress),
// the download fails at once with its message and leaves no file; it is not retried.
[[nodiscard]] HttpFileResult *http_download_watched(const char *url, const char *cookie, const char *referer,
                                                    int keepAlive, int redirectDepth, const char *outputPath,
                                                    TransferWatch *watch, ConnectionPool *pool = nullptr);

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

// http_download_watched with keep-alive and no cookie or referer, for callers that choose the final
// name only later: the complete body stays in a new temporary file in nearPath's folder, whose path
// result->keptPath gives. The caller then owns that file (renames or removes it). A failure leaves no
// file, as with http_download. options: null for a picture's (HTTP_MAX_BODY, not counted, the
// default User-Agent).
[[nodiscard]] HttpFileResult *http_download_kept(const char *url, const char *nearPath, TransferWatch *watch,
                                                 ConnectionPool *pool = nullptr,
                                                 const HttpKeptOptions *options = nullptr);

// One attempt of a kept download: its address, whether it keeps the connection alive, and how many
// redirects led to it. A download starts at {url, 1, 0}; an attempt begun on a stream that neither
// ended it nor failed it for good (a redirect, the retry on a fresh connection) says where it goes on.
struct HttpKeptAttempt {
    std::string url;
    int keepAlive;
    int redirectDepth;
};

// The end of a begun kept download: result as http_download_kept's (the receiver's to free), or null
// with next saying where it goes on (http_download_kept_begin or http_download_kept_from).
using HttpKeptEnd = void (*)(void *context, HttpFileResult *result, const HttpKeptAttempt *next);

// The attempt of a kept download, begun on a stream of an HTTP/2 session the pool has made already
// for the address's host, without waiting for it: true when it began, and end(context, ...) comes once,
// on the session's thread (or before this returns). false when it did not begin (no such session at
// hand, or the address is not for one): nothing was done, and http_download_kept_from makes it. watch
// and options->received must last until end. It may be called on a session's thread (from an end).
[[nodiscard]] bool http_download_kept_begin(const HttpKeptAttempt &attempt, const char *nearPath,
                                            TransferWatch *watch, ConnectionPool *pool,
                                            const HttpKeptOptions *options, HttpKeptEnd end, void *context);

// http_download_kept from the attempt on, waiting for its end.
[[nodiscard]] HttpFileResult *http_download_kept_from(const HttpKeptAttempt &attempt, const char *nearPath,
                                                      TransferWatch *watch, ConnectionPool *pool,
                                                      const HttpKeptOptions *options = nullptr);

// Releases the result and everything it owns (not the kept file). Null is ignored.
void http_file_result_free(HttpFileResult *result);
