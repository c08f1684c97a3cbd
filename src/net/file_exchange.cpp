/*
 * Streams a response body into a temporary file and turns the end of the exchange into a result.
 * The constructor sets up a sink whose callbacks share the FileBody as context and depend on their
 * order: opened creates the file, begin gives it a buffer, take writes to it, finish closes and
 * renames it. A callback returns 1 to go on, or 0 after filling in the error. Once the exchange is
 * over, file_exchange_settle decides between a result and another attempt.
 */
#include "net/file_exchange.h"

#include "base/alloc.h"
#include "text/text.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Body bytes are read this many at a time and written straight from the receive buffer.
constexpr size_t DOWNLOAD_RECEIVE_SIZE = 262144;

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
    // From here on discard removes the temporary file, until finish or file_exchange_settle clears
    // the flag.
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
    // setvbuf has to come before the first write. The stream uses this memory until it is closed,
    // and a buffer from the cache must hold at least HTTP_DOWNLOAD_WRITE_BUFFER_SIZE bytes.
    setvbuf(f->file.get(), f->writeBuffer.get(), _IOFBF, HTTP_DOWNLOAD_WRITE_BUFFER_SIZE);
    return 1;
}

int take(void *context, const char *data, size_t length, HttpExchangeOutcome *out) {
    auto *f = static_cast<FileBody *>(context);
    // Success may only mean that the bytes reached the buffer; a full disk can still show up in
    // finish.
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
    // release makes the body forget the file first, so discard cannot close it a second time even
    // when fclose fails. The buffer goes back only afterwards, because fclose still flushes from
    // it.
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

char *take_head(HttpExchangeOutcome *outcome) {
    char *head = outcome->head;
    outcome->head = nullptr;
    return head;
}

} // namespace

void http_file_result_free(HttpFileResult *result) {
    if (result == nullptr) return;
    free(result->header);
    free(result->errorMessage);
    free(result->keptPath);
    free(result);
}

HttpFileResult *file_result_failed(char *head, int errorType, const char *message) {
    HttpFileResult *result = result_of(head);
    result->errorType = errorType;
    result->errorMessage = base_strdup(message);
    return result;
}

// The sink points at body inside this object, which must therefore stay at its address while the
// exchange runs. outputPath is kept as a bare pointer and has to live until finish has used it.
FileExchange::FileExchange(const char *url, const char *cookie, const char *referer, int keepAlive,
                           const char *outputPath, TransferWatch *watch, ConnectionPool *pool, bool keep,
                           const HttpKeptOptions &kept)
    : sink{&body, opened, begin, nullptr, take, finish} {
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

HttpFileResult *file_exchange_settle(FileExchange &exchange, const char *url, int keepAlive,
                                     int redirectDepth, HttpKeptAttempt &next) {
    FileBody &body = exchange.body;
    HttpExchangeOutcome &outcome = exchange.outcome;
    if (outcome.status != HTTP_EXCHANGE_DONE) body.discard();
    HttpNextStep step = http_exchange_next_step(&outcome, keepAlive, redirectDepth);
    if (step == HTTP_NEXT_DONE) {
        HttpFileResult *result = result_of(take_head(&outcome));
        result->success = 1;
        result->fileSize = static_cast<unsigned>(outcome.bodyBytes);
        if (body.keep) {
            result->keptPath = base_strdup(body.tempPath.c_str());
            // The file belongs to the caller now; with the flag still set, the destructor would
            // delete it.
            body.created = false;
        }
        return result;
    }
    if (step == HTTP_NEXT_FAIL)
        return file_result_failed(take_head(&outcome), outcome.errorType, outcome.errorMessage);
    http_exchange_outcome_release(&outcome);
    if (step == HTTP_NEXT_RETRY) {
        // The retry goes out with keepAlive 0, and the depth stays the same since no redirect was
        // followed.
        next = {url, 0, redirectDepth};
        return nullptr;
    }
    // A redirect counts one level deeper and turns keepAlive on again. A location ending in
    // "a.jpg_.webp" loses its last 6 characters below and ends in "a.jpg".
    next = {outcome.header.location, 1, redirectDepth + 1};
    // A location ending "_.webp" names the WebP form of a picture; the picture itself is fetched.
    if (text_ends_with_nocase(next.url.c_str(), "_.webp")) next.url.resize(next.url.size() - 6);
    return nullptr;
}
