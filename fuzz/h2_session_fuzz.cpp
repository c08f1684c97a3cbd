// Feeds arbitrary server bytes to an HTTP/2 session's frame handling with one picture's stream open
// (no connection, no thread), through the same head rules and body limit as a download, and checks
// what a stream may hand on: never more body than the limit, a body only after a head judged 200, a
// head within its size, and a failure always with a message.
//
// Input: what the server sent after the TLS handshake (its SETTINGS first).
#include "net/h2_session.h"
#include "net/http_head_parser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Counted {
    int64_t bytes = 0;
    bool begun = false;
};

int take(void *context, const char *, size_t length, HttpExchangeOutcome *) {
    auto *c = static_cast<Counted *>(context);
    if (!c->begun) abort();
    c->bytes += static_cast<int64_t>(length);
    return 1;
}

int on_head(void *context, HttpExchangeOutcome *out) {
    auto *c = static_cast<Counted *>(context);
    if (out->head == nullptr || strlen(out->head) > HTTP_BUFFER_SIZE) abort();
    if (http_status_kind(out->head, &out->header) != HTTP_STATUS_OK) {
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "status");
        return 0;
    }
    c->begun = true;
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Counted counted;
    HttpBodySink sink{&counted, nullptr, nullptr, nullptr, take, nullptr};
    H2StreamRequest request{"GET / HTTP/1.1\r\nHost: fuzz.example\r\n\r\n",
                            "https://fuzz.example/",
                            &sink,
                            nullptr,
                            on_head,
                            &counted,
                            HTTP_MAX_BODY};
    HttpExchangeOutcome out;
    memset(&out, 0, sizeof out);
    out.status = HTTP_EXCHANGE_FAILED;
    http_header_clear(&out.header);
    int ended = h2_session_feed_offline(data, size, request, &out);
    if (counted.bytes > HTTP_MAX_BODY || counted.bytes != out.bodyBytes) abort();
    if (ended && out.status == HTTP_EXCHANGE_FAILED && out.errorMessage[0] == '\0') abort();
    if (out.status == HTTP_EXCHANGE_DONE && !counted.begun) abort();
    free(out.head);
    return 0;
}
