/*
 * Fetches a response body into one heap block and hands it to the caller as an HttpResult. Each
 * call runs a single attempt, with the static callbacks collecting the body in a MemoryBody on the
 * stack. The next step is then chosen from the outcome, and a retry or redirect is a recursive
 * call with changed arguments. Head and body blocks pass from the attempt to the result, which
 * http_result_free releases.
 */
#include "net/http_request.h"

#include "base/alloc.h"
#include "net/http_exchange.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The body in one heap block: exact size for a Content-Length (received straight into place), the
// whole limit for an unframed body (the pages are only touched as bytes arrive), grown by doubling
// for chunks.
struct MemoryBody {
    char *data = nullptr;
    size_t length = 0;
    size_t capacity = 0; // bytes usable for body bytes; one more is always there for the final 0
    bool grows = false;
};

// The extra byte is not counted in capacity, so finish can write its terminator even when the body
// fills the block.
void reserve(MemoryBody *b, size_t capacity) {
    b->data = static_cast<char *>(base_realloc(b->data, capacity + 1));
    b->capacity = capacity;
}

int begin(void *context, int contentLength, int isChunked, HttpExchangeOutcome *) {
    auto *b = static_cast<MemoryBody *>(context);
    b->grows = isChunked != 0;
    // The unframed size is one past the limit, so a body of exactly HTTP_MAX_BODY bytes still
    // leaves a byte of room.
    reserve(b, isChunked            ? 16384
               : contentLength >= 0 ? static_cast<size_t>(contentLength)
                                    : HTTP_MAX_BODY + 1);
    return 1;
}

char *room(void *context, size_t *capacity) {
    auto *b = static_cast<MemoryBody *>(context);
    // A chunked body gets no direct room; its bytes come in through take, which can enlarge the
    // block first.
    if (b->grows) return nullptr;
    *capacity = b->capacity - b->length;
    return b->data + b->length;
}

int take(void *context, const char *data, size_t length, HttpExchangeOutcome *) {
    auto *b = static_cast<MemoryBody *>(context);
    if (b->length + length > b->capacity) {
        // With 16000 of 16384 bytes used, 1000 more double the block to 32768; a piece larger than
        // the doubled size gets exactly what it needs.
        size_t wanted = b->capacity * 2 > b->length + length ? b->capacity * 2 : b->length + length;
        // Chunks never bring more than the body limit, so doubling stops there.
        if (wanted > HTTP_MAX_BODY && b->length + length <= HTTP_MAX_BODY) wanted = HTTP_MAX_BODY;
        reserve(b, wanted);
    }
    // Bytes received straight into the room are already in place, so only the length moves on.
    if (data != b->data + b->length) memcpy(b->data + b->length, data, length);
    b->length += length;
    return 1;
}

int finish(void *context, HttpExchangeOutcome *) {
    auto *b = static_cast<MemoryBody *>(context);
    // The block is still null if begin never ran, and must exist for the terminator. Otherwise it
    // is shrunk only when more than 64 KiB would stay unused.
    if (b->data == nullptr || b->capacity > b->length + 65536) reserve(b, b->length);
    b->data[b->length] = '\0';
    return 1;
}

HttpResult *new_result(HttpExchangeOutcome *outcome) {
    auto *result = static_cast<HttpResult *>(base_calloc(1, sizeof(HttpResult)));
    result->header = outcome->head;
    // The result now owns the head; clearing the pointer keeps a later release of the outcome from
    // freeing it again.
    outcome->head = nullptr;
    return result;
}

HttpResult *failed(HttpExchangeOutcome *outcome, int errorType, const char *message) {
    HttpResult *result = new_result(outcome);
    result->errorType = errorType;
    // The message is copied because the outcome's buffer lives on the caller's stack.
    result->errorMessage = base_strdup(message);
    return result;
}

} // namespace

HttpResult *http_request(const char *url, const char *cookie, const char *referer, int keepAlive,
                         int redirectDepth, const char *postBody, ConnectionPool *pool) {
    MemoryBody body;
    HttpBodySink sink{&body, nullptr, begin, room, take, finish};
    HttpExchangeRequest request{url,
                                cookie,
                                referer,
                                keepAlive,
                                postBody,
                                HTTP_BUFFER_SIZE,
                                /*skipContinue*/ 1,
                                /*downloadMessages*/ 0,
                                HTTP_BUFFER_SIZE,
                                /*watch*/ nullptr,
                                pool};
    HttpExchangeOutcome outcome;
    http_exchange_run(&request, &sink, &outcome);

    // This may also rewrite the outcome, turning one redirect too many into a failure, so its
    // error fields are read only afterwards.
    HttpNextStep next = http_exchange_next_step(&outcome, keepAlive, redirectDepth);
    if (next == HTTP_NEXT_DONE) {
        HttpResult *result = new_result(&outcome);
        result->success = 1;
        result->body = body.data;
        result->bodyLength = static_cast<int>(body.length);
        return result;
    }
    free(body.data);
    if (next == HTTP_NEXT_FAIL) return failed(&outcome, outcome.errorType, outcome.errorMessage);
    http_exchange_outcome_release(&outcome);
    // Passing keepAlive 0 rules out a second retry, while the depth and the POST body stay as they
    // were.
    if (next == HTTP_NEXT_RETRY) return http_request(url, cookie, referer, 0, redirectDepth, postBody, pool);
    // A redirected POST becomes a GET, and the next request always uses keep-alive.
    return http_request(outcome.header.location, cookie, referer, 1, redirectDepth + 1, nullptr, pool);
}

void http_result_free(HttpResult *result) {
    if (result == nullptr) return;
    free(result->header);
    free(result->body);
    free(result->errorMessage);
    free(result);
}
