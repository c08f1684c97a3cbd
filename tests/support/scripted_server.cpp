/*
 * Plays a scripted peer for tests: one acceptor thread takes connections from the listener and
 * gives each a worker thread, which does the TLS handshake if a context exists and then runs the
 * steps of its script in order. A step that returns false ends the connection, and the worker then
 * frees the TLS object and closes the socket. Requests are recorded under lock_, and wake_ signals
 * both new requests and stopping. Threads look at stopping_ between short waits, so the destructor
 * can join them. The scripts are not changed after construction, which lets workers hold plain
 * references into them.
 */
#include "support/scripted_server.h"

#include "support/test_socket.h"

#include <cstring>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <stdexcept>

// The builder methods append one step and return the script itself, so calls can be chained in the
// order they are to run. Fields that a kind does not use are filled with neutral values.
ConnectionScript &ConnectionScript::read_request() {
    steps.push_back({Step::READ_REQUEST, {}, WHOLE, 0});
    return *this;
}

ConnectionScript &ConnectionScript::send(std::string bytes, Delivery delivery) {
    steps.push_back({Step::SEND, std::move(bytes), delivery, 0});
    return *this;
}

ConnectionScript &ConnectionScript::stall(int milliseconds) {
    steps.push_back({Step::STALL, {}, WHOLE, milliseconds});
    return *this;
}

ConnectionScript &ConnectionScript::await_close() {
    steps.push_back({Step::AWAIT_CLOSE, {}, WHOLE, 0});
    return *this;
}

ConnectionScript &ConnectionScript::close() {
    steps.push_back({Step::CLOSE, {}, WHOLE, 0});
    return *this;
}

ConnectionScript &ConnectionScript::reset() {
    steps.push_back({Step::RESET, {}, WHOLE, 0});
    return *this;
}

// State of one connection, used by its worker. ssl stays null on a plain connection, and the read
// and write helpers choose between TLS and the bare socket by that.
struct ScriptedServer::Peer {
    PlatformSocket fd = PLATFORM_NO_SOCKET;
    SSL *ssl = nullptr;
    int index = 0;
};

namespace {

// ALPN callback. Without a common protocol it answers NOACK, so the handshake goes on with no
// protocol chosen instead of failing.
int choose_h2(SSL *, const unsigned char **out, unsigned char *outLength, const unsigned char *in,
              unsigned inLength, void *) {
    // ALPN wire form: a length byte, then the name. It is static because the chosen pointer may
    // point into this array after the callback has returned.
    static const unsigned char h2[] = {2, 'h', '2'};
    unsigned char *chosen = nullptr;
    if (SSL_select_next_proto(&chosen, outLength, h2, sizeof h2, in, inLength) != OPENSSL_NPN_NEGOTIATED)
        return SSL_TLSEXT_ERR_NOACK;
    *out = chosen;
    return SSL_TLSEXT_ERR_OK;
}

// The caller owns the returned context and must free it.
SSL_CTX *make_server_context(const TlsIdentity &tls) {
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr || SSL_CTX_use_certificate_chain_file(context, tls.certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, tls.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        ERR_print_errors_fp(stderr);
        throw std::runtime_error("scripted server: cannot load the TLS identity");
    }
    if (tls.chooseH2) SSL_CTX_set_alpn_select_cb(context, choose_h2, nullptr);
    return context;
}

// Takes the head without its closing blank line and looks only at what follows a CR LF, so the
// request line is never matched. The name is compared without regard to case; with no such header
// the result is 0, meaning no body.
size_t content_length_of(const std::string &head) {
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0) {
            return static_cast<size_t>(strtoul(head.c_str() + at + 15, nullptr, 10));
        }
    }
    return 0;
}

} // namespace

ScriptedServer::ScriptedServer(std::vector<ConnectionScript> scripts, const TlsIdentity *tls, int port,
                               const std::string &address)
    : scripts_(std::move(scripts)), address_(address) {
    // An empty list would make scripts_.size() - 1 wrap around in accept_loop. One empty script
    // stands in, which ends each connection as soon as it is accepted.
    if (scripts_.empty()) scripts_.push_back(ConnectionScript());
    if (tls != nullptr) tlsContext_ = make_server_context(*tls);
    // A fixed port (443) may be held for a moment by another suite on this machine: it is waited for.
    std::string error;
    listener_ = test_listen(address_, port, &port_, error);
    if (listener_ == PLATFORM_NO_SOCKET) {
        // The destructor does not run when a constructor throws, so the context is released here.
        if (tlsContext_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX *>(tlsContext_));
        throw std::runtime_error("scripted server: cannot listen: " + error);
    }
    // Started last, because the thread uses the listener, the TLS context and the scripts at once.
    acceptor_ = std::thread([this] { accept_loop(); });
}

ScriptedServer::~ScriptedServer() {
    {
        // Setting the flag under the lock keeps a thread in wait_ms from missing the wake-up
        // between testing the flag and going to sleep.
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The acceptor goes first: it alone adds to workers_, so after this join the list can be
    // walked without a lock.
    acceptor_.join();
    for (auto &worker : workers_)
        worker.join();
    test_close(listener_);
    if (tlsContext_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX *>(tlsContext_));
}

std::string ScriptedServer::url(const std::string &path) const {
    return "http://" + address_ + ":" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> ScriptedServer::requests() const {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

std::vector<RecordedRequest> ScriptedServer::await_requests(size_t count) const {
    std::unique_lock<std::mutex> guard(lock_);
    // On timeout the shorter list is returned, so callers have to check its size.
    wake_.wait_for(guard, std::chrono::seconds(2), [&] { return requests_.size() >= count; });
    return requests_;
}

std::string ScriptedServer::request(size_t i) const {
    std::lock_guard<std::mutex> guard(lock_);
    return i < requests_.size() ? requests_[i].bytes : std::string();
}

int ScriptedServer::connections() const {
    // A completed connection waits in the listener until the acceptor takes it.
    for (int i = 0; i < 2000; i++) {
        // The order of the two tests matters. The acceptor sets accepting_ before it takes a
        // connection and clears it after counting, so a connection that has just left the queue is
        // still seen by the second test.
        if (!test_wait_readable(listener_, 0) && !accepting_) break;
        test_sleep_us(1000);
    }
    return accepted_.load();
}

void ScriptedServer::accept_loop() {
    while (!stopping_) {
        // A bounded wait, so that stopping_ is looked at again even when nobody connects.
        if (!test_wait_readable(listener_, 20)) continue;
        accepting_ = true;
        PlatformSocket fd = test_accept(listener_);
        if (fd == PLATFORM_NO_SOCKET) {
            accepting_ = false;
            continue;
        }
        auto peer = std::make_shared<Peer>();
        peer->fd = fd;
        peer->index = accepted_++;
        accepting_ = false;
        // With two scripts, connections 0, 1, 2 and 3 run scripts 0, 1, 1 and 1.
        const ConnectionScript &script = scripts_[std::min<size_t>(peer->index, scripts_.size() - 1)];
        workers_.emplace_back([this, peer, &script] { serve(peer, script); });
    }
}

// Waits for the socket to be readable; false when the server stops first.
static bool wait_readable(const std::atomic<bool> &stopping, PlatformSocket fd, SSL *ssl) {
    // Bytes already decrypted inside the SSL object no longer show on the socket; waiting for the
    // socket alone could hang with data at hand.
    if (ssl != nullptr && SSL_pending(ssl) > 0) return true;
    while (!stopping) {
        if (test_wait_readable(fd, 20)) return true;
    }
    return false;
}

static long peer_read(SSL *ssl, PlatformSocket fd, char *into, size_t size) {
    if (ssl != nullptr) return SSL_read(ssl, into, static_cast<int>(size));
    return test_recv(fd, into, size);
}

// Repeats after a partial write until everything is sent; false means the connection can take no
// more.
static bool peer_write(SSL *ssl, PlatformSocket fd, const char *data, size_t size) {
    while (size > 0) {
        long sent = ssl != nullptr ? SSL_write(ssl, data, static_cast<int>(size)) : test_send(fd, data, size);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

void ScriptedServer::serve(std::shared_ptr<Peer> peer, const ConnectionScript &script) {
    bool open = true;
    if (tlsContext_ != nullptr) {
        // SSL_accept blocks without looking at stopping_, so a client that never completes the
        // handshake would otherwise hold up the join in the destructor.
        test_set_receive_timeout(peer->fd, 15000);
        peer->ssl = SSL_new(static_cast<SSL_CTX *>(tlsContext_));
        SSL_set_fd(peer->ssl, static_cast<int>(peer->fd));
        open = SSL_accept(peer->ssl) == 1;
        ERR_clear_error();
    }
    for (const auto &step : script.steps) {
        if (!open || stopping_) break;
        open = run_step(*peer, step);
    }
    if (peer->ssl != nullptr) {
        // A script that runs out of steps ends TLS with a close_notify. After close(), reset() or
        // a failed step open is false, and the client sees the connection end without one.
        if (open) SSL_shutdown(peer->ssl);
        SSL_free(peer->ssl);
    }
    if (peer->fd != PLATFORM_NO_SOCKET) test_close(peer->fd);
}

// Sleeps unless the server stops first; false then ends the script. A wake-up for a recorded
// request fails the predicate and the wait goes on.
bool ScriptedServer::wait_ms(int milliseconds) {
    std::unique_lock<std::mutex> guard(lock_);
    wake_.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return stopping_.load(); });
    return !stopping_;
}

bool ScriptedServer::run_step(Peer &peer, const ConnectionScript::Step &step) {
    switch (step.kind) {
    case ConnectionScript::Step::READ_REQUEST:
        return read_request(peer);
    case ConnectionScript::Step::SEND: {
        // Ten bytes with pieceSize 4 go out as 4, 4 and 2, with a pause before the second and
        // third write. Empty bytes give a piece of 0, but the loop is then never entered.
        size_t piece = step.delivery.pieceSize == 0 ? step.bytes.size() : step.delivery.pieceSize;
        for (size_t at = 0; at < step.bytes.size(); at += piece) {
            if (at > 0 && step.delivery.pauseUs > 0) test_sleep_us(static_cast<long>(step.delivery.pauseUs));
            if (stopping_ || !peer_write(peer.ssl, peer.fd, step.bytes.data() + at,
                                         std::min(piece, step.bytes.size() - at)))
                return false;
        }
        return true;
    }
    case ConnectionScript::Step::STALL:
        return wait_ms(step.milliseconds);
    case ConnectionScript::Step::AWAIT_CLOSE: {
        char sink[4096];
        // Whatever the client still sends is read and dropped, since only a read result of 0 or
        // less tells that it has closed. No later step can run, so both ways out return false.
        while (wait_readable(stopping_, peer.fd, peer.ssl)) {
            if (peer_read(peer.ssl, peer.fd, sink, sizeof sink) <= 0) return false;
        }
        return false;
    }
    case ConnectionScript::Step::CLOSE:
        return false;
    case ConnectionScript::Step::RESET: {
        // This only marks the socket; the abort itself happens when serve closes it.
        test_reset_on_close(peer.fd);
        return false;
    }
    }
    return false;
}

bool ScriptedServer::read_request(Peer &peer) {
    std::string bytes;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    char buffer[65536];
    while (headEnd == std::string::npos || bytes.size() < wanted) {
        if (!wait_readable(stopping_, peer.fd, peer.ssl)) break;
        long got = peer_read(peer.ssl, peer.fd, buffer, sizeof buffer);
        if (got <= 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
        // The whole buffer is searched each time, so a blank line split between two reads is still
        // found.
        if (headEnd == std::string::npos && (headEnd = bytes.find("\r\n\r\n")) != std::string::npos) {
            // For "POST /a HTTP/1.1", CR LF, "Content-Length: 5" the head ends at 35, so 35 + 4 +
            // 5 = 44 bytes are wanted.
            wanted = headEnd + 4 + content_length_of(bytes.substr(0, headEnd));
        }
    }
    bool complete = headEnd != std::string::npos && bytes.size() >= wanted;
    // An incomplete request is recorded too, so a test can see what arrived, but the false result
    // ends the script. Bytes read beyond the request are stored with it and not kept for the next
    // read.
    if (!bytes.empty()) {
        std::lock_guard<std::mutex> guard(lock_);
        requests_.push_back({peer.index, bytes});
    }
    wake_.notify_all();
    return complete;
}
