// The file a download writes, and the exchange that fills it: the body goes into a temporary file
// beside the output path (removed on every way out but success) and takes the output path's name
// only once complete, unless the caller keeps the temporary file and names it later. What one
// attempt leaves is settled here: the download's result, or where the next attempt goes.
#pragma once

#include "base/buffer_cache.h"
#include "net/http_download_types.h"
#include "net/http_exchange.h"
#include "platform/fs.h"

#include <atomic>
#include <memory>
#include <string>

// The message of a file that could not be created.
inline constexpr const char *FILE_OPEN_FAILED = "fopen() failed";

// One attempt's body in its temporary file. The temporary name is short, so only the output name
// decides whether a name fits.
struct FileBody {
    const char *outputPath = nullptr;
    bool keep = false; // the complete body stays in the temporary file, which the caller takes over
    std::atomic<long long> *received = nullptr; // counts the bytes written, when set
    long long written = 0;
    std::string tempPath;
    bool created = false;
    // The file's write buffer: TLS hands over at most one record (16 KiB) per receive, and the C
    // library's own buffer (4 KiB) would turn each into several writes. Beside the receive buffer a
    // larger one made the C library return the heap after every file and fault it in again.
    // Declared before the file, so that it is still there while the file is closed.
    std::unique_ptr<char[]> writeBuffer;
    BufferCache *writeBuffers = nullptr; // where the write buffer comes from and goes back to, when set
    PlatformFile file;

    FileBody() = default;
    FileBody(const FileBody &) = delete;
    FileBody &operator=(const FileBody &) = delete;
    ~FileBody() { discard(); }

    // Every way out but success removes the partial file.
    void discard() {
        file.reset();
        release_buffer();
        if (created) platform_remove(tempPath.c_str());
        created = false;
    }

    // Once the file is closed, its buffer goes back to where it came from.
    void release_buffer() {
        if (writeBuffers != nullptr) writeBuffers->give(std::move(writeBuffer));
        writeBuffer.reset();
    }
};

// A file body and the request of an exchange that fills it, for the file at outputPath (kept: the
// complete body stays in the temporary file).
struct FileExchange {
    FileBody body;
    HttpBodySink sink;
    HttpExchangeRequest request{};
    HttpExchangeOutcome outcome;

    FileExchange(const char *url, const char *cookie, const char *referer, int keepAlive,
                 const char *outputPath, TransferWatch *watch, ConnectionPool *pool, bool keep,
                 const HttpKeptOptions &kept);
};

// What an attempt at url (made with keepAlive at redirectDepth) leaves: the download's result, or
// null with next set when another attempt follows (a redirect, the retry). The partial file of an
// attempt that did not end the download is gone.
HttpFileResult *file_exchange_settle(FileExchange &exchange, const char *url, int keepAlive,
                                     int redirectDepth, HttpKeptAttempt &next);

// A failed download's result, taking over the response head (which may be null).
HttpFileResult *file_result_failed(char *head, int errorType, const char *message);
