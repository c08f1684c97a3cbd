/*
 * Runs downloads into a file as a chain of attempts, each made by a FileExchange and judged by
 * file_exchange_settle, which gives either a final result or the next attempt to make. The waiting
 * functions all go through download, which follows that chain itself. http_download_kept_begin
 * starts a single attempt without waiting and leaves the next one to its caller, through the end
 * callback.
 */
#include "net/http_download.h"

#include "net/file_exchange.h"

#include <cstdlib>
#include <memory>
#include <string>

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
        return file_result_failed(nullptr, HTTP_ERR_FILE_OPEN, FILE_OPEN_FAILED);
    // Declared outside the block below because it must outlive the exchange: the next call reads
    // its url through a plain pointer.
    HttpKeptAttempt next{};
    {
        // The block ends this exchange before the next attempt starts, so two attempts of one
        // download never hold their resources together.
        FileExchange exchange(url, cookie, referer, keepAlive, outputPath, watch, pool, keep, kept);
        http_exchange_run(&exchange.request, &exchange.sink, &exchange.outcome);
        HttpFileResult *result = file_exchange_settle(exchange, url, keepAlive, redirectDepth, next);
        if (result != nullptr) return result;
    }
    // Only the address, keepAlive and redirectDepth change between attempts; the watch is the same
    // one, so its limits span the whole chain.
    return download(next.url.c_str(), cookie, referer, next.keepAlive, next.redirectDepth, outputPath, watch,
                    pool, keep, kept);
}

// A kept download begun on a stream, alive until the stream's end.
struct BegunDownload {
    // The record keeps its own copies of the address, path and options, since the caller's may be
    // gone before the stream ends.
    HttpKeptAttempt attempt;
    std::string nearPath;
    HttpKeptOptions kept;
    HttpKeptEnd end;
    void *context;
    // Declared last so that it is destroyed first, while the strings it was given pointers to
    // still exist.
    std::unique_ptr<FileExchange> exchange;
};

void begun_ended(void *context) {
    // Takes back the ownership that http_download_kept_begin gave up, so the record is freed when
    // this returns, after the end callback.
    std::unique_ptr<BegunDownload> begun(static_cast<BegunDownload *>(context));
    HttpKeptAttempt next{};
    const HttpKeptAttempt &attempt = begun->attempt;
    HttpFileResult *result = file_exchange_settle(*begun->exchange, attempt.url.c_str(), attempt.keepAlive,
                                                  attempt.redirectDepth, next);
    begun->exchange.reset(); // a partial file goes before the caller learns of the end
    if (result != nullptr) {
        begun->end(begun->context, result, nullptr);
        return;
    }
    // next is a local here, so the receiver has to copy what it needs before its callback returns.
    begun->end(begun->context, nullptr, &next);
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
    // The chain starts with keep-alive on and no redirects; keep is true, so nearPath is not
    // tested as a file to create.
    return download(url, nullptr, nullptr, 1, 0, nearPath, watch, pool, true,
                    options != nullptr ? *options : HttpKeptOptions{});
}

HttpFileResult *http_download_kept_from(const HttpKeptAttempt &attempt, const char *nearPath,
                                        TransferWatch *watch, ConnectionPool *pool,
                                        const HttpKeptOptions *options) {
    return download(attempt.url.c_str(), nullptr, nullptr, attempt.keepAlive, attempt.redirectDepth, nearPath,
                    watch, pool, true, options != nullptr ? *options : HttpKeptOptions{});
}

bool http_download_kept_begin(const HttpKeptAttempt &attempt, const char *nearPath, TransferWatch *watch,
                              ConnectionPool *pool, const HttpKeptOptions *options, HttpKeptEnd end,
                              void *context) {
    // These cases return before anything is allocated, so a caller can go straight on to
    // http_download_kept_from.
    if (nearPath == nullptr || pool == nullptr || !pool->made_h2()) return false;
    auto begun = std::make_unique<BegunDownload>();
    begun->attempt = attempt;
    begun->nearPath = nearPath;
    begun->kept = options != nullptr ? *options : HttpKeptOptions{};
    begun->end = end;
    begun->context = context;
    // The pointers come from the record's own strings, not from the parameters, because the
    // exchange goes on after this function returns.
    begun->exchange =
        std::make_unique<FileExchange>(begun->attempt.url.c_str(), nullptr, nullptr, attempt.keepAlive,
                                       begun->nearPath.c_str(), watch, pool, true, begun->kept);
    FileExchange &exchange = *begun->exchange;
    // When this returns 0, begun still owns the record and frees it, and end is not called. When
    // it returns 1, begun_ended may already have run and freed the record, so neither exchange nor
    // begun's target may be touched from here on.
    if (!http_exchange_begin(&exchange.request, &exchange.sink, &exchange.outcome, begun_ended, begun.get()))
        return false;
    (void)begun.release(); // begun_ended takes it back
    return true;
}
