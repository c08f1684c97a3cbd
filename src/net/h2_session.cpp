#include "net/h2_session.h"

#include "base/alloc.h"
#include "net/h2_fields.h"
#include "net/http_head_parser.h"
#include "platform/clock.h"
#include "platform/done_flag.h"

#include <nghttp2/nghttp2.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The server may send this much of one stream, and of all streams together, before we say we took
// it. Bodies go to their sinks as they come, so this buffers nothing of ours; it only keeps a long
// round trip from throttling the transfer. Measured over a 50 ms round trip: with 16 MiB for the
// connection a task of 42 MB waited for the window three times (0.49 s against 0.36 s).
constexpr int32_t STREAM_WINDOW = 8 << 20;
constexpr int32_t CONNECTION_WINDOW = 256 << 20;
// Read in one go, as many TLS records as have arrived, before the session takes them.
constexpr size_t RECEIVE_SIZE = 131072;
// While nothing happens the session's thread looks up this often (a lost wake-up cannot hang it).
constexpr int IDLE_WAIT_MS = 1000;

// One request's stream. The requester and the session's thread share it (each holds it), so that
// the thread can still tell the end after the requester, seeing it, has gone.
struct Stream {
    const H2StreamRequest *request = nullptr;
    HttpExchangeOutcome *out = nullptr;
    std::vector<H2Field> owned;     // the request's fields
    std::vector<nghttp2_nv> fields; // point into owned
    Stream *nextQueued = nullptr;   // the stream queued before it, while queued
    std::shared_ptr<Stream> queued; // the queue's hold on it, while queued

    // The session's thread alone, once the stream was taken from the queue.
    int32_t id = 0;
    std::string head;
    bool inBody = false;
    int64_t contentLength = -1;
    int64_t total = 0;
    long long lastProgress = 0;

    // The end, told to a waiting requester; once set, the thread no longer touches request or out.
    PlatformDoneFlag finished;

    // Tells the requester the outcome is decided: its onEnd, or the flag it waits for.
    void tell_end() {
        if (request->onEnd != nullptr) {
            request->onEnd(request->context);
        } else {
            finished.set();
        }
    }
};

using StreamRef = std::shared_ptr<Stream>;

// A stream that was never opened fails at once, as a connect that failed: its requester may go.
void refuse(Stream &stream, const char *message) {
    http_exchange_fail(stream.out, HTTP_ERR_CONNECT, "%s", message);
    stream.tell_end();
}

} // namespace

struct H2Session::State {
    SslSocket *tls = nullptr;
    nghttp2_session *session = nullptr;
    PlatformSocket wake[2] = {PLATFORM_NO_SOCKET, PLATFORM_NO_SOCKET};
    std::thread thread;

    // What requesters and the thread share, without a lock. A requester pushes its stream on
    // incoming, then looks whether the thread waits in poll; the thread says it does, then looks at
    // incoming: one of them always sees the other.
    std::atomic<Stream *> incoming{nullptr}; // streams to open, the last queued first
    std::atomic<bool> closing{false};        // the owner is going: the thread ends
    std::atomic<bool> ended{false};          // the thread takes no more streams: requests fail at once
    std::string endMessage;                  // why; written before ended is set
    std::atomic<bool> polling{false};        // the thread waits in poll: a byte must wake it
    std::atomic<bool> woken{false};          // a byte was sent since it began waiting

    std::atomic<int> streamLimit{H2_MAX_STREAMS};   // the server's limit, read without a lock
    std::chrono::steady_clock::time_point pingSent; // when the session's last PING went out
    int pingsAnswered = 0;                          // the session's thread alone
    void (*measured)(void *context) = nullptr;      // told when the first PING came back
    void *measuredContext = nullptr;
    std::atomic<long long> roundTripUs{-1}; // the shortest a PING took to come back; -1: none yet
    std::atomic<bool> open{true};           // takes new streams (usable), read without a lock

    // The session's thread alone.
    std::map<int32_t, StreamRef> streams; // the streams under way, by id
    bool lost = false;                    // lost or told GOAWAY: no new stream
    std::string lostMessage;
    long long nextCheck = 0; // no stream's time limit runs out before this
    std::string pending;     // bytes to send

    ~State() {
        if (session != nullptr) nghttp2_session_del(session);
        ssl_socket_close(tls);
        platform_close_socket(wake[0]);
        platform_close_socket(wake[1]);
    }

    // After something was given the thread to do: it is woken only when it waits in poll (otherwise
    // it looks at the queue before it waits again), and then once.
    void wake_up() {
        if (!polling.load() || woken.exchange(true)) return;
        char byte = 0;
        (void)platform_send_all(wake[1], &byte, 1);
    }

    // Queues a stream to open (any thread).
    void queue(StreamRef held) {
        Stream *stream = held.get();
        stream->queued = std::move(held);
        Stream *top = incoming.load(std::memory_order_relaxed);
        do {
            stream->nextQueued = top;
        } while (!incoming.compare_exchange_weak(top, stream));
    }

    // Takes every queued stream, in the order queued.
    std::vector<StreamRef> take_queued() {
        std::vector<StreamRef> taken;
        for (Stream *stream = incoming.exchange(nullptr); stream != nullptr;) {
            Stream *next = stream->nextQueued;
            taken.push_back(std::move(stream->queued));
            stream = next;
        }
        return {taken.rbegin(), taken.rend()};
    }

    // Once the thread takes no more: every stream still queued fails with why.
    void fail_queued() {
        for (StreamRef &stream : take_queued())
            refuse(*stream, endMessage.c_str());
    }

    Stream *find(int32_t id) {
        auto found = streams.find(id);
        return found != streams.end() ? found->second.get() : nullptr;
    }

    // The stream's outcome is decided: its requester may go, and nothing here touches it again.
    void finish(Stream &stream) {
        StreamRef kept; // the requester may be gone the moment it sees the end
        auto found = streams.find(stream.id);
        if (found != streams.end()) {
            kept = std::move(found->second);
            streams.erase(found);
        }
        stream.tell_end();
    }

    // Whether the session takes new streams, for the pool to read without a lock.
    void update_open() { open.store(!lost && nghttp2_session_check_request_allowed(session) != 0); }

    // Fails a stream whose response is still open, and resets it on the connection.
    void fail_and_reset(Stream &stream) {
        nghttp2_submit_rst_stream(session, NGHTTP2_FLAG_NONE, stream.id, NGHTTP2_CANCEL);
        finish(stream);
    }

    void fail_all(const char *message) {
        lost = true;
        open.store(false);
        if (lostMessage.empty()) lostMessage = message;
        while (!streams.empty()) {
            Stream &stream = *streams.begin()->second;
            http_exchange_fail(stream.out, HTTP_ERR_RESPONSE, "%s", lostMessage.c_str());
            finish(stream);
        }
    }
};

namespace {

using State = H2Session::State;

State &state_of(void *user) {
    return *static_cast<State *>(user);
}

// The response is complete: the body length is checked and the sink told.
void complete(State &s, Stream &stream) {
    HttpExchangeOutcome *out = stream.out;
    out->bodyBytes = stream.total;
    if (stream.contentLength >= 0 && stream.total != stream.contentLength) {
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "文件大小:%lld, 实际接收到的文件大小:%lld",
                           static_cast<long long>(stream.contentLength),
                           static_cast<long long>(stream.total));
    } else {
        HttpBodySink *sink = stream.request->sink;
        if (sink->finish == nullptr || sink->finish(sink->context, out)) out->status = HTTP_EXCHANGE_DONE;
    }
    s.finish(stream);
}

// The final head is complete: the requester's rules judge it.
void head_done(State &s, Stream &stream, bool ended) {
    HttpExchangeOutcome *out = stream.out;
    if (!h2_response_head_end(stream.head, HTTP_BUFFER_SIZE)) {
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "%s", HTTP_HEAD_TOO_LONG_MESSAGE);
        s.fail_and_reset(stream);
        return;
    }
    free(out->head);
    out->head = base_strdup(stream.head.c_str());
    http_header_clear(&out->header);
    http_header_parse(out->head, stream.request->url, &out->header);
    stream.contentLength = out->header.contentLength;
    if (!stream.request->onHead(stream.request->context, out)) {
        if (ended) {
            s.finish(stream);
        } else {
            s.fail_and_reset(stream);
        }
        return;
    }
    stream.inBody = true;
    if (ended) complete(s, stream);
}

int on_begin_headers(nghttp2_session *, const nghttp2_frame *frame, void *user) {
    Stream *stream = state_of(user).find(frame->hd.stream_id);
    if (stream != nullptr && !stream->inBody) stream->head.clear();
    return 0;
}

int on_header(nghttp2_session *, const nghttp2_frame *frame, const uint8_t *name, size_t nameLength,
              const uint8_t *value, size_t valueLength, uint8_t, void *user) {
    State &s = state_of(user);
    Stream *stream = s.find(frame->hd.stream_id);
    if (stream == nullptr || stream->inBody) return 0; // trailers are passed over, as in chunked bodies
    if (h2_response_head_add(stream->head, reinterpret_cast<const char *>(name), nameLength,
                             reinterpret_cast<const char *>(value), valueLength, HTTP_BUFFER_SIZE))
        return 0;
    http_exchange_fail(stream->out, HTTP_ERR_RESPONSE, "%s", HTTP_HEAD_TOO_LONG_MESSAGE);
    s.finish(*stream);
    return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE; // resets the stream
}

// A PING came back. The first went out with the settings, where the server's end of the TLS
// handshake may hold it back: a second one, sent now, measures the link itself. The shorter counts.
void round_trip_measured(State &s) {
    auto now = std::chrono::steady_clock::now();
    long long took = std::chrono::duration_cast<std::chrono::microseconds>(now - s.pingSent).count();
    long long before = s.roundTripUs.load();
    if (before < 0 || took < before) s.roundTripUs.store(took);
    if (++s.pingsAnswered != 1) return;
    if (nghttp2_submit_ping(s.session, NGHTTP2_FLAG_NONE, nullptr) == 0) s.pingSent = now;
    if (s.measured != nullptr) s.measured(s.measuredContext);
}

int on_frame_recv(nghttp2_session *, const nghttp2_frame *frame, void *user) {
    State &s = state_of(user);
    if (frame->hd.type == NGHTTP2_SETTINGS) {
        uint32_t allowed =
            nghttp2_session_get_remote_settings(s.session, NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS);
        s.streamLimit.store(allowed < static_cast<uint32_t>(H2_MAX_STREAMS) ? static_cast<int>(allowed)
                                                                            : H2_MAX_STREAMS);
        return 0;
    }
    if (frame->hd.type == NGHTTP2_PING && (frame->hd.flags & NGHTTP2_FLAG_ACK) != 0) {
        round_trip_measured(s);
        return 0;
    }
    if (frame->hd.type == NGHTTP2_GOAWAY) {
        s.lost = true;
        if (s.lostMessage.empty()) s.lostMessage = "服务器结束了 HTTP/2 连接 (GOAWAY), 这张图片没有下载完";
        return 0;
    }
    Stream *stream = s.find(frame->hd.stream_id);
    if (stream == nullptr) return 0;
    bool ended = (frame->hd.flags & NGHTTP2_FLAG_END_STREAM) != 0;
    if (frame->hd.type == NGHTTP2_HEADERS && !stream->inBody) {
        // An informational head (1xx) is followed by the real one.
        if (stream->head.starts_with("HTTP/2 1") && !ended) {
            stream->head.clear();
            return 0;
        }
        head_done(s, *stream, ended);
    } else if (ended && stream->inBody) {
        complete(s, *stream);
    }
    return 0;
}

int on_data_chunk(nghttp2_session *, uint8_t, int32_t id, const uint8_t *data, size_t length, void *user) {
    State &s = state_of(user);
    Stream *stream = s.find(id);
    if (stream == nullptr || !stream->inBody) return 0;
    long long now = platform_monotonic_ms();
    stream->lastProgress = now;
    if (stream->request->watch != nullptr)
        transfer_watch_after_receive(stream->request->watch, now, static_cast<long>(length));
    HttpExchangeOutcome *out = stream->out;
    if (stream->total + static_cast<int64_t>(length) > stream->request->maxBody) {
        http_exchange_fail(out, HTTP_ERR_RESPONSE, "header.contentLength: %lld, readTotal:%lld > %s",
                           static_cast<long long>(stream->contentLength),
                           static_cast<long long>(stream->total + static_cast<int64_t>(length)),
                           http_body_limit_text(stream->request->maxBody).c_str());
        s.finish(*stream);
        return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
    }
    stream->total += static_cast<int64_t>(length);
    out->bodyBytes = stream->total;
    HttpBodySink *sink = stream->request->sink;
    if (sink->take(sink->context, reinterpret_cast<const char *>(data), length, out)) return 0;
    s.finish(*stream);
    return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
}

int on_stream_close(nghttp2_session *, int32_t id, uint32_t errorCode, void *user) {
    State &s = state_of(user);
    Stream *stream = s.find(id);
    if (stream == nullptr) return 0;
    if (errorCode == NGHTTP2_REFUSED_STREAM) {
        http_exchange_fail(stream->out, HTTP_ERR_RESPONSE, "服务器没有处理这个 HTTP/2 请求 (REFUSED_STREAM)");
    } else {
        http_exchange_fail(stream->out, HTTP_ERR_RESPONSE, "HTTP/2 流没有完成就被关闭了 (错误码 %u: %s)",
                           errorCode, nghttp2_http2_strerror(errorCode));
    }
    s.finish(*stream);
    return 0;
}

nghttp2_session *new_session(State *s) {
    nghttp2_session_callbacks *callbacks = nullptr;
    if (nghttp2_session_callbacks_new(&callbacks) != 0) return nullptr;
    nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, on_begin_headers);
    nghttp2_session_callbacks_set_on_header_callback(callbacks, on_header);
    nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, on_frame_recv);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, on_data_chunk);
    nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, on_stream_close);
    nghttp2_option *option = nullptr;
    nghttp2_session *session = nullptr;
    if (nghttp2_option_new(&option) == 0) {
        nghttp2_option_set_peer_max_concurrent_streams(option, H2_MAX_STREAMS);
        if (nghttp2_session_client_new2(&session, callbacks, s, option) != 0) session = nullptr;
        nghttp2_option_del(option);
    }
    nghttp2_session_callbacks_del(callbacks);
    if (session == nullptr) return nullptr;
    nghttp2_settings_entry settings[] = {{NGHTTP2_SETTINGS_ENABLE_PUSH, 0},
                                         {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, H2_MAX_STREAMS},
                                         {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, STREAM_WINDOW},
                                         {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, HTTP_BUFFER_SIZE}};
    // The PING goes out with the settings; its answer tells how near the server is.
    if (nghttp2_submit_settings(session, NGHTTP2_FLAG_NONE, settings, sizeof settings / sizeof settings[0]) !=
            0 ||
        nghttp2_submit_ping(session, NGHTTP2_FLAG_NONE, nullptr) != 0 ||
        nghttp2_session_set_local_window_size(session, NGHTTP2_FLAG_NONE, 0, CONNECTION_WINDOW) != 0) {
        nghttp2_session_del(session);
        return nullptr;
    }
    return session;
}

// How long the stream may still wait for its next bytes at now; 0 when the wait is over (its watch
// ended it, or nothing came for SOCKET_IO_TIMEOUT_MS).
int wait_allowed(Stream &stream, long long now) {
    long long wait = stream.lastProgress + SOCKET_IO_TIMEOUT_MS - now;
    TransferWatch *watch = stream.request->watch;
    if (watch != nullptr) {
        int watched = transfer_watch_before_receive(watch, now);
        if (watched < wait) wait = watched;
    }
    return wait > 0 ? static_cast<int>(wait) : 0;
}

// Ends the streams whose time ran out at now, resetting them, and says when the next may run out.
// The limits only move later between two looks (a stop's grace ends later than the receive wait it
// cuts short), so nothing needs a look before then.
void check_time_limits(State &s, long long now) {
    s.nextCheck = now + IDLE_WAIT_MS;
    for (auto next = s.streams.begin(); next != s.streams.end();) {
        Stream &stream = *next->second;
        ++next; // the stream may leave the map
        int wait = wait_allowed(stream, now);
        if (wait > 0) {
            if (now + wait < s.nextCheck) s.nextCheck = now + wait;
            continue;
        }
        // The watch ended it (the exchange then reports the watch's message), or nothing came for too long.
        http_exchange_fail(stream.out, HTTP_ERR_RESPONSE, "%d 秒内没有收到这张图片的数据 (HTTP/2)",
                           SOCKET_IO_TIMEOUT_MS / 1000);
        s.fail_and_reset(stream);
    }
}

// Opens a stream for every request queued since the last look. false when the owner is going.
bool take_requests(State &s) {
    if (s.closing.load()) return false;
    if (s.incoming.load() == nullptr) return true;
    long long now = platform_monotonic_ms();
    for (StreamRef &stream : s.take_queued()) {
        if (s.lost) {
            refuse(*stream, s.lostMessage.c_str());
            continue;
        }
        stream->id = nghttp2_submit_request(s.session, nullptr, stream->fields.data(), stream->fields.size(),
                                            nullptr, nullptr);
        if (stream->id < 0) {
            char message[HTTP_MESSAGE_SIZE];
            snprintf(message, sizeof message, "HTTP/2 请求无法发送 (%s)", nghttp2_strerror(stream->id));
            refuse(*stream, message);
            continue;
        }
        stream->lastProgress = now;
        s.streams[stream->id] = std::move(stream);
        if (now + SOCKET_IO_TIMEOUT_MS < s.nextCheck) s.nextCheck = now + SOCKET_IO_TIMEOUT_MS;
    }
    return true;
}

// Sends whatever the session has to send. false when the connection failed.
bool flush(State &s) {
    for (;;) {
        s.pending.clear();
        for (;;) {
            const uint8_t *data = nullptr;
            ssize_t length = nghttp2_session_mem_send(s.session, &data);
            if (length < 0) return false;
            if (length == 0) break;
            s.pending.append(reinterpret_cast<const char *>(data), static_cast<size_t>(length));
            if (s.pending.size() >= RECEIVE_SIZE) break;
        }
        if (s.pending.empty()) return true;
        if (!ssl_socket_send_all(s.tls, s.pending.data(), s.pending.size())) return false;
    }
}

// Reads what has arrived on the connection, record after record while OpenSSL holds more, up to
// RECEIVE_SIZE bytes into buffer (*got says how many). false when the connection ended or failed
// (the bytes read before still count). The session reads without OpenSSL's automatic retry
// (H2Session::start): a record that carries no data (a session ticket, a key update) comes back as
// "nothing yet" instead of holding the read, and with it the requests queued meanwhile, until the
// server sends data again.
bool read_arrived(SSL *ssl, char *buffer, size_t *got) {
    *got = 0;
    do {
        size_t length = 0;
        ERR_clear_error();
        int read = SSL_read_ex(ssl, buffer + *got, RECEIVE_SIZE - *got, &length);
        int reason = read == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl, read);
        ERR_clear_error();
        if (read != 1) return reason == SSL_ERROR_WANT_READ;
        *got += length;
    } while (*got < RECEIVE_SIZE && SSL_has_pending(ssl) != 0);
    return true;
}

// Waits until the connection or the wake pair has something, or the next time limit comes. Returns
// as platform_wait_readable does (1: the connection; 2: the pair), or 0 without waiting when
// requests came meanwhile. The requesters learn that a byte must wake the thread while it waits.
int wait_for_work(State &s) {
    if (SSL_has_pending(s.tls->ssl) != 0) return 1;
    s.woken.store(false);
    s.polling.store(true);
    if (s.incoming.load() != nullptr || s.closing.load()) {
        s.polling.store(false);
        return 0;
    }
    long long wait = s.nextCheck - platform_monotonic_ms();
    int waitMs = wait < 0 ? 0 : (wait > IDLE_WAIT_MS ? IDLE_WAIT_MS : static_cast<int>(wait));
    int ready = platform_wait_readable(s.tls->socket, s.wake[0], waitMs);
    s.polling.store(false);
    if (ready > 0 && (ready & 2) != 0) {
        char bytes[64];
        (void)platform_recv(s.wake[0], bytes, sizeof bytes);
    }
    return ready;
}

// The thread's end: no request is taken any more, and every one still queued fails with why (a
// requester that queues after this sees ended and fails what it finds queued itself).
void end_requests(State &s, const char *why) {
    s.endMessage = s.lostMessage.empty() ? why : s.lostMessage;
    s.ended.store(true);
    s.fail_queued();
}

void run(State &s) {
    auto buffer = std::make_unique_for_overwrite<char[]>(RECEIVE_SIZE);
    const char *why = "HTTP/2 连接中断, 这张图片没有下载完";
    bool closing = false;
    for (;;) {
        if (!take_requests(s)) {
            closing = true;
            break;
        }
        long long now = platform_monotonic_ms();
        if (now >= s.nextCheck) check_time_limits(s, now);
        if (!flush(s)) break;
        if (!nghttp2_session_want_read(s.session) && !nghttp2_session_want_write(s.session)) {
            why = "服务器结束了 HTTP/2 连接, 这张图片没有下载完";
            break;
        }
        s.update_open();
        int ready = wait_for_work(s);
        if (ready < 0) break;
        if ((ready & 1) == 0) continue;
        size_t got = 0;
        bool connected = read_arrived(s.tls->ssl, buffer.get(), &got);
        if (got > 0 &&
            nghttp2_session_mem_recv(s.session, reinterpret_cast<const uint8_t *>(buffer.get()), got) < 0)
            break;
        if (!connected) break;
    }
    if (closing) {
        nghttp2_session_terminate_session(s.session, NGHTTP2_NO_ERROR);
        (void)flush(s);
    }
    s.tls->broken = closing ? 0 : 1;
    s.fail_all(why);
    end_requests(s, why);
}

} // namespace

H2Session::H2Session(std::unique_ptr<State> state) : state_(std::move(state)) {}

std::shared_ptr<H2Session> H2Session::start(SslSocket *tls, char *errorText, void (*measured)(void *context),
                                            void *context) {
    auto state = std::make_unique<State>();
    state->tls = tls;
    state->measured = measured;
    state->measuredContext = context;
    SSL_clear_mode(tls->ssl, SSL_MODE_AUTO_RETRY);
    state->session = new_session(state.get());
    if (state->session == nullptr || !platform_socket_pair(state->wake)) {
        snprintf(errorText, CONNECT_ERROR_SIZE, "HTTP/2 会话无法建立");
        return nullptr;
    }
    State *s = state.get();
    s->pingSent = std::chrono::steady_clock::now(); // the thread's first send carries it
    std::shared_ptr<H2Session> session(new H2Session(std::move(state)));
    try {
        s->thread = std::thread(run, std::ref(*s));
    } catch (const std::system_error &) {
        snprintf(errorText, CONNECT_ERROR_SIZE, "HTTP/2 会话无法建立: 线程无法启动");
        return nullptr;
    }
    return session;
}

H2Session::~H2Session() {
    if (!state_->thread.joinable()) return;
    state_->closing.store(true);
    state_->wake_up();
    state_->thread.join();
}

bool H2Session::usable() {
    return state_->open.load();
}

bool H2Session::ended() {
    return state_->ended.load();
}

int H2Session::stream_limit() {
    return state_->streamLimit.load();
}

bool H2Session::server_is_far() {
    return state_->roundTripUs.load() >= H2_NEAR_ROUND_TRIP_US;
}

namespace {

// The stream for a request, with its fields; null when its head cannot be carried over HTTP/2 (out
// then says so).
StreamRef new_stream(const H2StreamRequest &request, HttpExchangeOutcome *out) {
    auto stream = std::make_shared<Stream>();
    if (!h2_request_fields(request.requestHead, stream->owned)) {
        http_exchange_fail(out, HTTP_ERR_CONNECT, "HTTP 请求头无法转换为 HTTP/2, 请求没有发送");
        return nullptr;
    }
    stream->request = &request;
    stream->out = out;
    for (H2Field &field : stream->owned) {
        stream->fields.push_back({reinterpret_cast<uint8_t *>(field.name.data()),
                                  reinterpret_cast<uint8_t *>(field.value.data()), field.name.size(),
                                  field.value.size(), NGHTTP2_NV_FLAG_NONE});
    }
    return stream;
}

// Hands the stream to the session's thread; when that has ended, fails it (and whatever else is
// queued) at once.
void hand_over(State &s, StreamRef stream) {
    s.queue(std::move(stream));
    if (s.ended.load()) {
        s.fail_queued(); // the thread has gone: nobody else takes what is queued
    } else {
        s.wake_up();
    }
}

} // namespace

void H2Session::exchange(const H2StreamRequest &request, HttpExchangeOutcome *out) {
    StreamRef stream = new_stream(request, out);
    if (stream == nullptr) return;
    hand_over(*state_, stream);
    stream->finished.wait();
}

void H2Session::begin(const H2StreamRequest &request, HttpExchangeOutcome *out) {
    StreamRef stream = new_stream(request, out);
    if (stream == nullptr) {
        request.onEnd(request.context);
        return;
    }
    hand_over(*state_, std::move(stream));
}

int h2_session_feed_offline(const uint8_t *data, size_t size, const H2StreamRequest &request,
                            HttpExchangeOutcome *out) {
    State s;
    s.session = new_session(&s);
    if (s.session == nullptr) return 0;
    auto stream = std::make_shared<Stream>();
    stream->request = &request;
    stream->out = out;
    char method[] = ":method", get[] = "GET", scheme[] = ":scheme", https[] = "https",
         authority[] = ":authority", host[] = "fuzz.example", path[] = ":path", slash[] = "/";
    auto field = [](char *name, size_t nameLength, char *value, size_t valueLength) {
        return nghttp2_nv{reinterpret_cast<uint8_t *>(name), reinterpret_cast<uint8_t *>(value), nameLength,
                          valueLength, NGHTTP2_NV_FLAG_NONE};
    };
    nghttp2_nv nv[] = {field(method, 7, get, 3), field(scheme, 7, https, 5), field(authority, 10, host, 12),
                       field(path, 5, slash, 1)};
    stream->id = nghttp2_submit_request(s.session, nullptr, nv, 4, nullptr, nullptr);
    if (stream->id < 0) return 0;
    s.streams[stream->id] = stream;
    const uint8_t *sent = nullptr;
    while (nghttp2_session_mem_send(s.session, &sent) > 0) {
    }
    if (nghttp2_session_mem_recv(s.session, data, size) < 0)
        s.fail_all("HTTP/2 连接中断, 这张图片没有下载完");
    while (nghttp2_session_mem_send(s.session, &sent) > 0) {
    }
    if (stream->finished.is_set()) return 1;
    s.streams.clear();
    return 0;
}
