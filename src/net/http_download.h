// Fetches one address with GET and streams the response body into a file, by the same rules as
// http_request (redirects, framings, limits, keep-alive pools, one close-mode retry after a failure).
// The body goes into a temporary file of a short name of its own in the output path's folder
// (platform_create_temp_file) that is renamed to the output path only when the body is complete: a
// failed download leaves no file of its own behind, and the output path holds either the complete
// picture or what it held before.
// Safe to call from several threads at once (each with its own output path).
#pragma once

#include "net/http_download_types.h"
#include "net/http_request.h"
#include "net/transfer_watch.h"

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

// http_download_watched with keep-alive and no cookie or referer, for callers that choose the final
// name only later: the complete body stays in a new temporary file in nearPath's folder, whose path
// result->keptPath gives. The caller then owns that file (renames or removes it). A failure leaves no
// file, as with http_download. options: null for a picture's (HTTP_MAX_BODY, not counted, the
// default User-Agent).
[[nodiscard]] HttpFileResult *http_download_kept(const char *url, const char *nearPath, TransferWatch *watch,
                                                 ConnectionPool *pool = nullptr,
                                                 const HttpKeptOptions *options = nullptr);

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
