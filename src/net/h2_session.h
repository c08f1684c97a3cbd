// One HTTP/2 connection (TLS whose server chose "h2") that carries many requests at once, each on a
// stream of its own. The session owns the connection and one thread that does all its sending and
// receiving; a thread that makes a request waits for its own stream only (or, having begun it
// without waiting, is called back on the session's thread at its end), and the stream's body goes
// into the request's sink on the session's thread meanwhile.
//
// A stream keeps every rule of an HTTP/1.1 exchange: the same header lines, the same head rules (the
// requester judges the head), the body limit, and the requester's watch (a stop whose grace ran out,
// a stall) or SOCKET_IO_TIMEOUT_MS without a byte end it at once, resetting the stream. A lost
// connection, or a GOAWAY from the server, fails only the streams it took (as a failure the retry
// rule applies to); the session then takes no new stream and its owner opens another.
//
// The session's thread alone works the connection and nghttp2, and no lock is held while bytes are
// sent, read or written to a file: a requester only puts its stream on the thread's queue (a list
// changed by atomic operations) and waits for its stream's end, which wakes that requester alone.
// The thread also keeps every stream's time limits (the watch, SOCKET_IO_TIMEOUT_MS), so a requester
// waits without a clock of its own. A requester wakes the thread through the socket pair only while
// the thread waits in poll, and once per wait. usable and stream_limit read values the thread keeps
// (the pool asks them for every picture). Handing the body pieces to the requesters, to write them
// on their own threads, was measured and dropped: the extra copy and the held buffers cost more CPU
// and memory than they saved on two cores.
#pragma once

#include "net/connection.h"
#include "net/http_outcome.h"
#include "net/transfer_watch.h"

#include <memory>

// Streams one session carries at once, at most (fewer when the server allows fewer).
inline constexpr int H2_MAX_STREAMS = 100;
// A server whose round trip (the shorter of two PINGs the session sends as it starts) is shorter
// than this is near: the few transfers at once of HTTP/1.1 keep such a link busy (eight pictures of a
// few hundred KB cover 10 ms at a gigabit a second), and a hundred interleaved ones only cost CPU.
inline constexpr int H2_NEAR_ROUND_TRIP_US = 10000;

struct H2StreamRequest {
    const char *requestHead; // the HTTP/1.1 head of the request (h2_fields.h translates it)
    const char *url;         // the address, which relative redirect targets are resolved against
    HttpBodySink *sink;      // opened has been called by the requester; begin, take and finish come here
    TransferWatch *watch;    // null, or what may end the stream (the session's thread uses it meanwhile)
    // Called on the session's thread once the final response head is in out->head and out->header:
    // 1 when a body follows into the sink (after its begin), 0 when the head decided the outcome.
    int (*onHead)(void *context, HttpExchangeOutcome *out);
    void *context;
    int64_t maxBody; // the most body bytes taken (http_exchange_max_body)
    // begin only: called once the outcome is in out, with context, on the session's thread (or on
    // the beginning thread when the session has ended). Nothing of the request is touched after it.
    void (*onEnd)(void *context) = nullptr;
};

class H2Session {
  public:
    struct State;

    // Takes over tls (whose ALPN chose h2) and starts the session's thread. Null, with tls closed and
    // a message in errorText (CONNECT_ERROR_SIZE bytes), when it cannot begin. measured (when set) is
    // called on the session's thread, with context, once the first PING came back.
    [[nodiscard]] static std::shared_ptr<H2Session> start(SslSocket *tls, char *errorText,
                                                          void (*measured)(void *context) = nullptr,
                                                          void *context = nullptr);
    // Says goodbye to the server (GOAWAY), ends the thread and closes the connection. No stream may
    // be under way.
    ~H2Session();
    H2Session(const H2Session &) = delete;
    H2Session &operator=(const H2Session &) = delete;

    // false once the connection was lost or the server said GOAWAY: it takes no new stream.
    [[nodiscard]] bool usable();
    // true once the session's thread has ended: no stream is under way or will be.
    [[nodiscard]] bool ended();
    // Streams the server allows at once now, at most H2_MAX_STREAMS.
    [[nodiscard]] int stream_limit();
    // true once a PING of the session's took H2_NEAR_ROUND_TRIP_US or longer to come back, and no
    // later one came back sooner: many streams at once pay on such a link (false until one came back).
    [[nodiscard]] bool server_is_far();

    // Runs the request on a new stream and waits for its end. out is filled in as by
    // http_exchange_run: status, errors, head, header and bodyBytes.
    void exchange(const H2StreamRequest &request, HttpExchangeOutcome *out);
    // Queues the request for a new stream and returns at once; request.onEnd tells its end. request
    // and out stay the caller's, and must last until then.
    void begin(const H2StreamRequest &request, HttpExchangeOutcome *out);

  private:
    explicit H2Session(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// For the fuzz target: server bytes through the frame handling of a session that has no connection and
// no thread, with one stream (the request's) open; whatever the session would send is dropped. 1 when
// the stream ended (out says how), 0 when it is still open after the bytes.
int h2_session_feed_offline(const uint8_t *data, size_t size, const H2StreamRequest &request,
                            HttpExchangeOutcome *out);
