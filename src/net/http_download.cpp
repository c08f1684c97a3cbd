#include "net/http_download.h"

#include "base/alloc.h"
#include "net/http_exchange.h"
#include "platform/fs.h"
#include "text/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Body bytes are read this many at a time and written straight from the receive buffer.
constexpr size_t DOWNLOAD_RECEIVE_SIZE = 262144;

// Body bytes are collected this many at a time before they are written to the file.
constexpr size_t DOWNLOAD_WRITE_BUFFER_SIZE = 65536;

constexpr const char *FILE_OPEN_FAILED = "fopen() failed";

// The body goes into a temporary file beside the output path and takes the output path's name only
// once complete. The temporary name is short, so only the output name decides whether a name fits.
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
    PlatformFile file;

    FileBody() = default;
    FileBody(const FileBody &) = delete;
    FileBody &operator=(const FileBody &) = delete;
    ~FileBody() { discard(); }

    // Every way out but success removes the partial file.
    void discard() {
        file.reset();
        if (created) platform_remove(tempPath.c_str());
        created = false;
    }
};

int opened(void *context, HttpExchangeOutcome *out) {
    auto *f = static_cast<FileBody *>(context);
    if (f->outputPath != nullptr) f->file.reset(platform_create_temp_file(f->outputPath, f->tempPath));
    if (f->file) {
        f->written = 0;
        if (f->received != nullptr) f->received->store(0);
        if (!f->writeBuffer)
            f->writeBuffer = std::make_unique_for_overwrite<char[]>(DOWNLOAD_WRITE_BUFFER_SIZE);
        setvbuf(f->file.get(), f->writeBuffer.get(), _IOFBF, DOWNLOAD_WRITE_BUFFER_SIZE);
    }
    if (!f->file) {
        snprintf(out->errorMessage, sizeof out->errorMessage, "%s", FILE_OPEN_FAILED);
        out->errorType = HTTP_ERR_FILE_OPEN;
        return 0;
    }
    f->created = true;
    return 1;
}

int take(void *context, const char *data, size_t length, HttpExchangeOutcome *out) {
    auto *f = static_cast<FileBody *>(context);
    if (fwrite(data, 1, length, f->file.get()) == length) {
        f->written += static_cast<long long>(length);
        if (f->received != nullptr) f->received->store(f->written);
        return 1;
    }
    snprintf(out->errorMessage, sizeof out->errorMessage, "fwrite() fail");
    out->errorType = HTTP_ERR_FILE_WRITE;
    return 0;
}

int finish(void *context, HttpExchangeOutcome *out) {
    auto *f = static_cast<FileBody *>(context);
    if (fclose(f->file.release()) != 0) { // the last buffered bytes could not be written
        snprintf(out->errorMessage, sizeof out->errorMessage, "fwrite() fail");
        out->errorType = HTTP_ERR_FILE_WRITE;
        return 0;
    }
    if (f->keep) return 1;
    if (!platform_rename(f->tempPath.c_str(), f->outputPath)) {
        snprintf(out->errorMessage, sizeof out->errorMessage, "rename() failed");
        out->errorType = HTTP_ERR_FILE_OPEN;
        return 0;
    }
    f->created = false;
    return 1;
}

// A new result that takes over the response head (which may be null).
HttpFileResult *result_of(char *head) {
    auto *result = static_cast<HttpFileResult *>(base_calloc(1, sizeof(HttpFileResult)));
    result->header = head;
    return result;
}

HttpFileResult *failed(char *head, int errorType, const char *message) {
    HttpFileResult *result = result_of(head);
    result->errorType = errorType;
    result->errorMessage = base_strdup(message);
    return result;
}

char *take_head(HttpExchangeOutcome *outcome) {
    char *head = outcome->head;
    outcome->head = nullptr;
    return head;
}

} // namespace

HttpFileResult *http_download(const char *url, const char *cookie, const char *referer, int keepAlive,
                              int redirectDepth, const char *outputPath, ConnectionPool *pool) {
    return http_download_watched(url, cookie, referer, keepAlive, redirectDepth, outputPath, nullptr, pool);
}

namespace {

HttpFileResult *download(const char *url, const char *cookie, const char *referer, int keepAlive,
                         int redirectDepth, const char *outputPath, TransferWatch *watch,
                         ConnectionPool *pool, bool keep, const HttpKeptOptions &kept) {
    // A name that cannot take a file would fail only once the whole body had been fetched (twice).
    if (outputPath == nullptr || (!keep && !platform_can_create_file(outputPath)))
        return failed(nullptr, HTTP_ERR_FILE_OPEN, FILE_OPEN_FAILED);
    FileBody body;
    body.outputPath = outputPath;
    body.keep = keep;
    body.received = kept.received;
    HttpBodySink sink{&body, opened, nullptr, nullptr, take, finish};
    HttpExchangeRequest request{url,
                                cookie,
                                referer,
                                keepAlive,
                                nullptr,
                                4096,
                                /*skipContinue*/ 0,
                                /*downloadMessages*/ 1,
                                DOWNLOAD_RECEIVE_SIZE,
                                watch,
                                pool,
                                kept.maxBody,
                                kept.userAgent};
    HttpExchangeOutcome outcome;
    http_exchange_run(&request, &sink, &outcome);
    if (outcome.status != HTTP_EXCHANGE_DONE) body.discard();

    HttpNextStep next = http_exchange_next_step(&outcome, keepAlive, redirectDepth);
    if (next == HTTP_NEXT_DONE) {
        HttpFileResult *result = result_of(take_head(&outcome));
        result->success = 1;
        result->fileSize = static_cast<unsigned>(outcome.bodyBytes);
        if (keep) {
            result->keptPath = base_strdup(body.tempPath.c_str());
            body.created = false;
        }
        return result;
    }
    if (next == HTTP_NEXT_FAIL) return failed(take_head(&outcome), outcome.errorType, outcome.errorMessage);
    http_exchange_outcome_release(&outcome);
    if (next == HTTP_NEXT_RETRY)
        return download(url, cookie, referer, 0, redirectDepth, outputPath, watch, pool, keep, kept);
    std::string location = outcome.header.location;
    // A location ending "_.webp" names the WebP form of a picture; the picture itself is fetched.
    if (text_ends_with_nocase(location.c_str(), "_.webp")) location.resize(location.size() - 6);
    return download(location.c_str(), cookie, referer, 1, redirectDepth + 1, outputPath, watch, pool, keep,
                    kept);
}

} // namespace

HttpFileResult *http_download_watched(const char *url, const char *cookie, const char *referer, int keepAlive,
                                      int redirectDepth, const char *outputPath, TransferWatch *watch,
                                      ConnectionPool *pool) {
    return download(url, cookie, referer, keepAlive, redirectDepth, outputPath, watch, pool, false,
                    HttpKeptOptions{});
}

HttpFileResult *http_download_kept(const char *url, const char *nearPath, TransferWatch *watch,
                                   ConnectionPool *pool, const HttpKeptOptions *options) {
    return download(url, nullptr, nullptr, 1, 0, nearPath, watch, pool, true,
                    options != nullptr ? *options : HttpKeptOptions{});
}

void http_file_result_free(HttpFileResult *result) {
    if (result == nullptr) return;
    free(result->header);
    free(result->errorMessage);
    free(result->keptPath);
    free(result);
}
