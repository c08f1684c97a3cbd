#include "net/http_download.h"

#include "base/alloc.h"
#include "base/buffer_cache.h"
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

int opened(void *context, HttpExchangeOutcome *out) {
    auto *f = static_cast<FileBody *>(context);
    if (f->outputPath != nullptr) f->file.reset(platform_create_temp_file(f->outputPath, f->tempPath));
    if (f->file) {
        f->written = 0;
        if (f->received != nullptr) f->received->store(0);
    }
    if (!f->file) {
        snprintf(out->errorMessage, sizeof out->errorMessage, "%s", FILE_OPEN_FAILED);
        out->errorType = HTTP_ERR_FILE_OPEN;
        return 0;
    }
    f->created = true;
    return 1;
}

// The body follows: only now does the file get its write buffer, so that requests still waiting for
// their answers hold none.
int begin(void *context, int, int, HttpExchangeOutcome *) {
    auto *f = static_cast<FileBody *>(context);
    f->writeBuffer = f->writeBuffers != nullptr
                         ? f->writeBuffers->take()
                         : std::make_unique_for_overwrite<char[]>(HTTP_DOWNLOAD_WRITE_BUFFER_SIZE);
    setvbuf(f->file.get(), f->writeBuffer.get(), _IOFBF, HTTP_DOWNLOAD_WRITE_BUFFER_SIZE);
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
    int closed = fclose(f->file.release());
    f->release_buffer();
    if (closed != 0) { // the last buffered bytes could not be written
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

// Where a download goes on after an attempt that neither ended it nor failed it for good.
struct NextAttempt {
    std::string url;
    int keepAlive = 1;
    int redirectDepth = 0;
};

// What an attempt at url leaves: the download's result, or null with next set when another attempt
// follows (a redirect, the retry). The partial file of an attempt that did not end it is gone.
HttpFileResult *settle(FileBody &body, HttpExchangeOutcome &outcome, const char *url, int keepAlive,
                       int redirectDepth, NextAttempt &next) {
    if (outcome.status != HTTP_EXCHANGE_DONE) body.discard();
    HttpNextStep step = http_exchange_next_step(&outcome, keepAlive, redirectDepth);
    if (step == HTTP_NEXT_DONE) {
        HttpFileResult *result = result_of(take_head(&outcome));
        result->success = 1;
        result->fileSize = static_cast<unsigned>(outcome.bodyBytes);
        if (body.keep) {
            result->keptPath = base_strdup(body.tempPath.c_str());
            body.created = false;
        }
        return result;
    }
    if (step == HTTP_NEXT_FAIL) return failed(take_head(&outcome), outcome.errorType, outcome.errorMessage);
    http_exchange_outcome_release(&outcome);
    if (step == HTTP_NEXT_RETRY) {
        next = {url, 0, redirectDepth};
        return nullptr;
    }
    next = {outcome.header.location, 1, redirectDepth + 1};
    // A location ending "_.webp" names the WebP form of a picture; the picture itself is fetched.
    if (text_ends_with_nocase(next.url.c_str(), "_.webp")) next.url.resize(next.url.size() - 6);
    return nullptr;
}

// A file body and the exchange that fills it, for the file at outputPath.
struct FileExchange {
    FileBody body;
    HttpBodySink sink{&body, opened, begin, nullptr, take, finish};
    HttpExchangeRequest request{};
    HttpExchangeOutcome outcome;

    FileExchange(const char *url, const char *cookie, const char *referer, int keepAlive,
                 const char *outputPath, TransferWatch *watch, ConnectionPool *pool, bool keep,
                 const HttpKeptOptions &kept) {
        body.outputPath = outputPath;
        body.keep = keep;
        body.received = kept.received;
        body.writeBuffers = kept.writeBuffers;
        request = {url,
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
    }
};

HttpFileResult *download(const char *url, const char *cookie, const char *referer, int keepAlive,
                         int redirectDepth, const char *outputPath, TransferWatch *watch,
                         ConnectionPool *pool, bool keep, const HttpKeptOptions &kept) {
    // A name that cannot take a file would fail only once the whole body had been fetched (twice).
    if (outputPath == nullptr || (!keep && !platform_can_create_file(outputPath)))
        return failed(nullptr, HTTP_ERR_FILE_OPEN, FILE_OPEN_FAILED);
    NextAttempt next;
    {
        FileExchange exchange(url, cookie, referer, keepAlive, outputPath, watch, pool, keep, kept);
        http_exchange_run(&exchange.request, &exchange.sink, &exchange.outcome);
        HttpFileResult *result = settle(exchange.body, exchange.outcome, url, keepAlive, redirectDepth, next);
        if (result != nullptr) return result;
    }
    return download(next.url.c_str(), cookie, referer, next.keepAlive, next.redirectDepth, outputPath, watch,
                    pool, keep, kept);
}

// A kept download begun on a stream, alive until the stream's end.
struct BegunDownload {
    std::string url;
    std::string nearPath;
    HttpKeptOptions kept;
    HttpKeptEnd end;
    void *context;
    std::unique_ptr<FileExchange> exchange;
};

void begun_ended(void *context) {
    std::unique_ptr<BegunDownload> begun(static_cast<BegunDownload *>(context));
    NextAttempt next;
    HttpFileResult *result = settle(begun->exchange->body, begun->exchange->outcome, begun->url.c_str(),
                                    begun->exchange->request.keepAlive, 0, next);
    begun->exchange.reset(); // a partial file goes before the caller learns of the end
    if (result != nullptr) {
        begun->end(begun->context, result, nullptr);
        return;
    }
    HttpKeptResume resume{next.url, next.keepAlive, next.redirectDepth};
    begun->end(begun->context, nullptr, &resume);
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

HttpFileResult *http_download_kept_resume(const HttpKeptResume &resume, const char *nearPath,
                                          TransferWatch *watch, ConnectionPool *pool,
                                          const HttpKeptOptions *options) {
    return download(resume.url.c_str(), nullptr, nullptr, resume.keepAlive, resume.redirectDepth, nearPath,
                    watch, pool, true, options != nullptr ? *options : HttpKeptOptions{});
}

bool http_download_kept_begin(const char *url, const char *nearPath, TransferWatch *watch,
                              ConnectionPool *pool, const HttpKeptOptions *options, HttpKeptEnd end,
                              void *context) {
    if (nearPath == nullptr || pool == nullptr || !pool->made_h2()) return false;
    auto begun = std::make_unique<BegunDownload>();
    begun->url = url;
    begun->nearPath = nearPath;
    begun->kept = options != nullptr ? *options : HttpKeptOptions{};
    begun->end = end;
    begun->context = context;
    begun->exchange = std::make_unique<FileExchange>(begun->url.c_str(), nullptr, nullptr, 1,
                                                     begun->nearPath.c_str(), watch, pool, true, begun->kept);
    FileExchange &exchange = *begun->exchange;
    if (!http_exchange_begin(&exchange.request, &exchange.sink, &exchange.outcome, begun_ended, begun.get()))
        return false;
    (void)begun.release(); // begun_ended takes it back
    return true;
}

void http_file_result_free(HttpFileResult *result) {
    if (result == nullptr) return;
    free(result->header);
    free(result->errorMessage);
    free(result->keptPath);
    free(result);
}
