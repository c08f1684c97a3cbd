#include "net/http_exchange.h"

#include "base/alloc.h"
#include "net/h2_session.h"
#include "net/http_body_reader.h"
#include "net/http_head_parser.h"
#include "net/http_request_head.h"
#include "net/url.h"
#include "platform/clock.h"
#include "text/text.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Everything one attempt holds. It owns the address parts, the connection and both buffers, and
// releases them when it goes, whatever way the attempt ends.
struct Attempt {
    const HttpExchangeRequest *request;
    HttpBodySink *sink;
    HttpExchangeOutcome *out;
    UrlParts parts{};
    unsigned short port = 0;
    HttpConnection connection{0, TCP_SOCKET_NONE, nullptr, nullptr, nullptr, 0};
    HttpBodyReader reader{};
    HttpHeadParser parser;
    BaseHeapPtr<char> head; // the request head
    BaseHeapPtr<char> buffer;
    size_t bufferSize = 0;
    size_t used = 0; // buffer[used, filled) holds bytes not yet parsed
    size_t filled = 0;
#ifdef TAMBERLOW_HTTP2
    H2StreamRequest stream{}; // an attempt begun on a stream (http_exchange_begin): its request
    void (*onEnd)(void *context) = nullptr;
    void *endContext = nullptr;
#endif

    Attempt() = default;
    Attempt(const Attempt &) = delete;
    Attempt &operator=(const Attempt &) = delete;
    ~Attempt() {
        // A connection still held here ended in a redirect or a failure: it never goes back to a pool.
        http_connection_finish(&connection, parts.host, port, 0);
        url_parts_free(&parts);
    }
};

void refuse(HttpExchangeOutcome *out, const char *message) {
    http_exchange_fail(out, HTTP_ERR_CONNECT, "%s", message);
    out->status = HTTP_EXCHANGE_REFUSED;
}

// Parses the address and builds the head; 0 (refused, no connect made) when either is unacceptable.
int prepare(Attempt *a, int *headLength) {
    const HttpExchangeRequest *q = a->request;
    if (!url_parse(q->url, &a->parts)) {
        refuse(a->out, "网址不符合规范");
        return 0;
    }
    // A port outside the 16-bit range, or a line break that would end the request line early,
    // would send the request somewhere or something other than the address says.
    if (a->parts.port < 1 || a->parts.port > 65535 || http_has_line_break(a->parts.host) ||
        http_has_line_break(a->parts.path)) {
        refuse(a->out, "网址不符合规范");
        return 0;
    }
    a->port = static_cast<unsigned short>(a->parts.port);
    HttpRequestHeadParts parts{a->parts.host, a->parts.port, a->parts.path, q->referer,
                               q->cookie,     q->postBody,   q->keepAlive,  q->userAgent};
    a->head.reset(static_cast<char *>(base_malloc(q->headCapacity)));
    *headLength = http_request_head_build(a->head.get(), q->headCapacity, &parts);
    if (*headLength == HTTP_HEAD_LINE_BREAK) {
        refuse(a->out, "Cookie 或 Referer 含有换行符, 请求没有发送");
        return 0;
    }
    if (*headLength < 0) {
        http_exchange_fail(a->out, HTTP_ERR_CONNECT, "HTTP 请求头超过 %d 字节, 请求没有发送",
                           static_cast<int>(q->headCapacity) - 1);
        a->out->status = HTTP_EXCHANGE_REFUSED;
        return 0;
    }
    return 1;
}

int connect_and_send(Attempt *a, int headLength) {
    char errorText[CONNECT_ERROR_SIZE] = {};
    // A TLS connection whose server chose HTTP/1.1 by ALPN may be here already (try_h2).
    if (a->connection.ssl == nullptr &&
        !http_connection_open(&a->connection, a->parts.host, a->port, a->parts.tls, a->request->keepAlive,
                              a->request->pool, errorText)) {
        http_exchange_fail(a->out, HTTP_ERR_CONNECT, "%s", errorText);
        return 0;
    }
    const char *post = a->request->postBody;
    if (!http_connection_send(&a->connection, a->head.get(), static_cast<size_t>(headLength)) ||
        (post != nullptr && post[0] != '\0' && !http_connection_send(&a->connection, post, strlen(post)))) {
        http_exchange_fail(a->out, HTTP_ERR_CONNECT, "socket send() failed");
        return 0;
    }
    if (a->sink->opened != nullptr && !a->sink->opened(a->sink->context, a->out)) return 0;
    return 1;
}

void keep_head(Attempt *a) {
    free(a->out->head);
    a->out->head = base_copy_range(a->parser.head, static_cast<size_t>(a->parser.length));
    http_header_clear(&a->out->header);
    http_header_parse(a->out->head, a->request->url, &a->out->header);
}

// Reads until a head other than "100 Continue" (when those are skipped) is complete. Reads never
// ask for more than the head may still hold, so the body bytes that come with it are bounded.
int read_head(Attempt *a) {
    http_head_parser_init(&a->parser);
    for (;;) {
        if (a->used == a->filled) {
            size_t want = static_cast<size_t>(HTTP_BUFFER_SIZE - a->parser.held);
            int error = 0;
            long got = http_connection_recv(&a->connection, a->buffer.get(), want, &error);
            if (got <= 0) {
                http_head_cut_message(a->request->keepAlive, a->parser.held, got, error, a->out);
                return 0;
            }
            a->used = 0;
            a->filled = static_cast<size_t>(got);
        }
        a->used += http_head_parser_feed(&a->parser, a->buffer.get() + a->used, a->filled - a->used);
        if (a->parser.state == HTTP_HEAD_FAILED) {
            http_exchange_fail(a->out, HTTP_ERR_RESPONSE, "%s", HTTP_HEAD_TOO_LONG_MESSAGE);
            return 0;
        }
        if (a->parser.state != HTTP_HEAD_DONE) continue;
        keep_head(a);
        if (!a->request->skipContinue || !http_head_is_continue(a->out->head)) return 1;
        http_head_parser_init(&a->parser);
    }
}

// The checks of the head before a status-200 body, in their fixed order. 0 with the failure set.
int check_declared_body(const HttpExchangeRequest *q, HttpExchangeOutcome *out) {
    const HttpHeader &h = out->header;
    if (h.contentEncoding[0] != '\0') {
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "暂不支持处理 header.contentEncoding:%s",
                           h.contentEncoding);
        return 0;
    }
    int64_t limit = http_exchange_max_body(q);
    // The head parser saturates a length at INT_MAX, so that value may stand for any larger one.
    bool over =
        static_cast<unsigned>(h.contentLength) > static_cast<uint64_t>(limit) || h.contentLength == INT_MAX;
    if (h.contentLength != -1 && over) {
        if (q->downloadMessages) {
            http_exchange_fail(out, HTTP_ERR_RESPONSE, "header.contentLength: %u, >允许的最大值: %lld",
                               static_cast<unsigned>(h.contentLength), static_cast<long long>(limit));
        } else {
            http_exchange_fail(out, HTTP_ERR_RESPONSE, "header.contentLength: %u, 大于10M",
                               static_cast<unsigned>(h.contentLength));
        }
        return 0;
    }
    return 1;
}

// check_declared_body, then the body bytes that came with the head against its length.
int check_body(Attempt *a) {
    const HttpHeader &h = a->out->header;
    if (!check_declared_body(a->request, a->out)) return 0;
    size_t pending = a->filled - a->used;
    if (!h.isChunked && h.contentLength >= 0 && pending > static_cast<size_t>(h.contentLength)) {
        http_exchange_fail(a->out, HTTP_ERR_RESPONSE,
                           "读取的数据大小:%d, http header 返回的 Content-Length:%d",
                           static_cast<int>(pending), h.contentLength);
        return 0;
    }
    return 1;
}

int read_body(Attempt *a) {
    const HttpHeader &h = a->out->header;
    HttpBodyReader *r = &a->reader;
    r->connection = &a->connection;
    r->buffer = a->buffer.get();
    r->bufferSize = a->bufferSize;
    r->pending = a->buffer.get() + a->used;
    r->pendingLength = a->filled - a->used;
    r->sink = a->sink;
    r->contentLength = h.contentLength;
    r->isChunked = h.isChunked;
    r->maxBody = http_exchange_max_body(a->request);
    if (a->sink->begin != nullptr && !a->sink->begin(a->sink->context, h.contentLength, h.isChunked, a->out))
        return 0;
    int ended = h.isChunked            ? http_read_chunked_body(r, a->out)
                : h.contentLength >= 0 ? http_read_sized_body(r, a->out)
                                       : http_read_unframed_body(r, a->out);
    a->out->bodyBytes = r->total;
    if (!ended || !http_body_complete(r, a->request->keepAlive, a->out)) return 0;
    if (a->sink->finish != nullptr && !a->sink->finish(a->sink->context, a->out)) return 0;
    return 1;
}

// Whether a connection that carried a complete response may serve the next request.
int reusable(const Attempt *a) {
    const HttpHeader &h = a->out->header;
    if (text_equals_nocase(h.connection, "close")) return 0;
    // Trailer bytes may still be on their way when the last chunk was not closed by an empty line.
    return !h.isChunked || a->reader.decoder.endedAtBlankLine;
}

// The status line of a head, for messages: the server's other lines are not shown, and its bytes
// cannot steer a terminal.
std::string status_line(const char *head) {
    std::string_view text(head != nullptr ? head : "");
    return text_escape_controls(text.substr(0, text.find_first_of("\r\n")));
}

// The kind of the head's status. A stream's head begins "HTTP/2 NNN" (h2_fields.h): its status counts
// as the same status would over HTTP/1.1; an HTTP/1.1 connection's head must say HTTP/1.x itself.
HttpStatusKind status_kind(const HttpExchangeOutcome *out, bool stream) {
    if (!stream) return http_status_kind(out->head, &out->header);
    std::string asHttp11 = std::string("HTTP/1.1 ") + (out->head + strlen("HTTP/2 "));
    return http_status_kind(asHttp11.c_str(), &out->header);
}

// Judges a response head by its status: 1 when a status-200 body follows; 0 with the outcome set.
int judge_status(const HttpExchangeRequest *q, HttpExchangeOutcome *out, bool stream = false) {
    switch (status_kind(out, stream)) {
    case HTTP_STATUS_REDIRECT:
        // A redirect must not take an https address out of TLS: the picture would come unencrypted and
        // unchecked from whoever sits on the way. Asking again would get the same answer.
        if (text_starts_with_nocase(q->url, "https:") &&
            !text_starts_with_nocase(out->header.location, "https:")) {
            http_exchange_fail(out, HTTP_ERR_RESPONSE, "拒绝从 https 网址跳转到非 https 网址:\n%.512s",
                               text_escape_controls(out->header.location).c_str());
            out->status = HTTP_EXCHANGE_REFUSED;
            return 0;
        }
        out->status = HTTP_EXCHANGE_REDIRECT;
        return 0;
    case HTTP_STATUS_NOT_FOUND:
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "404 Not Found - 文件不存在");
        return 0;
    case HTTP_STATUS_OTHER:
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "返回错误的http状态码:\n%.512s",
                           status_line(out->head).c_str());
        return 0;
    case HTTP_STATUS_OK:
        break;
    }
    return 1;
}

void respond(Attempt *a) {
    if (!judge_status(a->request, a->out) || !check_body(a) || !read_body(a)) return;
    a->out->status = HTTP_EXCHANGE_DONE;
    http_connection_finish(&a->connection, a->parts.host, a->port, reusable(a));
}

// false once the watch has ended the transfer: whatever the attempt reached, it ends with the watch's
// message and is neither retried nor redirected.
bool watch_allows(TransferWatch *watch, HttpExchangeOutcome *out) {
    if (watch == nullptr) return true;
    if (watch->verdict == TRANSFER_GOING && transfer_watch_before_receive(watch, platform_monotonic_ms()) > 0)
        return true;
    char message[HTTP_MESSAGE_SIZE];
    transfer_watch_message(watch, message, sizeof message);
    http_exchange_fail(out, HTTP_ERR_RESPONSE, "%s", message);
    out->status = HTTP_EXCHANGE_REFUSED;
    return false;
}

#ifdef TAMBERLOW_HTTP2

// The head rules of a stream, as for an HTTP/1.1 response; the sink learns of the body as there.
int h2_on_head(void *context, HttpExchangeOutcome *out) {
    auto *a = static_cast<Attempt *>(context);
    if (!judge_status(a->request, out, true) || !check_declared_body(a->request, out)) return 0;
    HttpBodySink *sink = a->sink;
    return sink->begin == nullptr || sink->begin(sink->context, out->header.contentLength, 0, out) ? 1 : 0;
}

// A GET of a TLS address goes over HTTP/2 when the pool allows it and the server chose it. 1 when the
// attempt went that way (or its connect failed), out saying how it ended; 0 to go on over HTTP/1.1,
// with the connection that chose it in a->connection when one was just made.
int try_h2(Attempt *a) {
    const HttpExchangeRequest *q = a->request;
    if (!a->parts.tls || q->pool == nullptr || !q->pool->http2_allowed() || q->postBody != nullptr) return 0;
    char errorText[CONNECT_ERROR_SIZE] = {};
    SslSocket *http1 = nullptr;
    std::shared_ptr<H2Session> session = q->pool->get_h2(a->parts.host, a->port, q->watch, &http1, errorText);
    if (session == nullptr) {
        if (http1 != nullptr) {
            a->connection.tls = 1;
            a->connection.ssl = http1;
            a->connection.pool = q->keepAlive ? q->pool : nullptr;
            return 0;
        }
        if (errorText[0] == '\0') return 0;
        http_exchange_fail(a->out, HTTP_ERR_CONNECT, "%s", errorText);
        return 1;
    }
    if (a->sink->opened != nullptr && !a->sink->opened(a->sink->context, a->out)) return 1;
    H2StreamRequest stream{
        a->head.get(), q->url, a->sink, q->watch, h2_on_head, a, http_exchange_max_body(q)};
    session->exchange(stream, a->out);
    return 1;
}

// The end of an attempt begun on a stream: the watch has the last word, as in http_exchange_run,
// and the attempt goes before its caller learns of the end.
void stream_ended(void *context) {
    std::unique_ptr<Attempt> a(static_cast<Attempt *>(context));
    if (a->out->status != HTTP_EXCHANGE_DONE) watch_allows(a->request->watch, a->out);
    void (*onEnd)(void *context) = a->onEnd;
    void *endContext = a->endContext;
    a.reset();
    onEnd(endContext);
}

#endif

// A new attempt of the request, out reset to a failure not yet described.
std::unique_ptr<Attempt> new_attempt(const HttpExchangeRequest *request, HttpBodySink *sink,
                                     HttpExchangeOutcome *out) {
    memset(out, 0, sizeof *out);
    out->status = HTTP_EXCHANGE_FAILED;
    http_header_clear(&out->header);
    // Default-initialised: the head parser's buffer is written before it is read, so it is not zeroed.
    auto a = std::make_unique_for_overwrite<Attempt>();
    a->request = request;
    a->sink = sink;
    a->out = out;
    a->connection.watch = request->watch;
    return a;
}

} // namespace

int http_exchange_begin(const HttpExchangeRequest *request, HttpBodySink *sink, HttpExchangeOutcome *out,
                        void (*onEnd)(void *context), void *context) {
#ifdef TAMBERLOW_HTTP2
    ConnectionPool *pool = request->pool;
    if (pool == nullptr || !pool->http2_allowed() || request->postBody != nullptr) return 0;
    std::unique_ptr<Attempt> a = new_attempt(request, sink, out);
    int headLength = 0;
    if (!watch_allows(request->watch, out) || !prepare(a.get(), &headLength) || !a->parts.tls) return 0;
    std::shared_ptr<H2Session> session = pool->find_h2(a->parts.host, a->port);
    if (session == nullptr || (sink->opened != nullptr && !sink->opened(sink->context, out))) return 0;
    a->stream = {a->head.get(),
                 request->url,
                 sink,
                 request->watch,
                 h2_on_head,
                 a.get(),
                 http_exchange_max_body(request),
                 stream_ended};
    a->onEnd = onEnd;
    a->endContext = context;
    Attempt *begun = a.release(); // stream_ended takes it back
    session->begin(begun->stream, out);
    return 1;
#else
    (void)request, (void)sink, (void)out, (void)onEnd, (void)context;
    return 0;
#endif
}

void http_exchange_run(const HttpExchangeRequest *request, HttpBodySink *sink, HttpExchangeOutcome *out) {
    std::unique_ptr<Attempt> a = new_attempt(request, sink, out);
    int headLength = 0;
    if (!watch_allows(request->watch, out) || !prepare(a.get(), &headLength)) return;
#ifdef TAMBERLOW_HTTP2
    if (try_h2(a.get())) {
        if (out->status != HTTP_EXCHANGE_DONE) watch_allows(request->watch, out);
        return;
    }
#endif
    if (!connect_and_send(a.get(), headLength)) return;
    a->bufferSize = request->receiveSize > HTTP_BUFFER_SIZE ? request->receiveSize : HTTP_BUFFER_SIZE;
    a->buffer.reset(static_cast<char *>(base_malloc(a->bufferSize + 1)));
    if (read_head(a.get())) respond(a.get());
    if (out->status != HTTP_EXCHANGE_DONE) watch_allows(request->watch, out);
}

HttpNextStep http_exchange_next_step(HttpExchangeOutcome *out, int keepAlive, int redirectDepth) {
    switch (out->status) {
    case HTTP_EXCHANGE_DONE:
        return HTTP_NEXT_DONE;
    case HTTP_EXCHANGE_REFUSED:
        return HTTP_NEXT_FAIL;
    case HTTP_EXCHANGE_REDIRECT:
        if (redirectDepth < 8) return HTTP_NEXT_REDIRECT;
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "HTTP连继跳转已超过允许的次数。");
        return HTTP_NEXT_FAIL;
    case HTTP_EXCHANGE_FAILED:
        break;
    }
    return keepAlive != 0 && redirectDepth <= 7 ? HTTP_NEXT_RETRY : HTTP_NEXT_FAIL;
}

void http_exchange_outcome_release(HttpExchangeOutcome *out) {
    free(out->head);
    out->head = nullptr;
}
