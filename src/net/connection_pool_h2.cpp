// The HTTP/2 sessions of a connection pool. Built without TAMBERLOW_HTTP2 (a build configured without
// nghttp2), a pool never offers h2 and every TLS address goes over HTTP/1.1.
#include "net/connection_pool.h"

#ifdef TAMBERLOW_HTTP2

#include "net/h2_session.h"

#include <algorithm>
#include <iterator>

void ConnectionPool::set_http2(bool allowed) {
    http2_ = allowed;
}

std::shared_ptr<H2Session> ConnectionPool::get_h2(const char *host, unsigned short port, TransferWatch *watch,
                                                  SslSocket **http1, char *errorText) {
    *http1 = nullptr;
    std::string key = std::string(host) + ":" + std::to_string(port);
    std::unique_lock guard(lock_);
    H2Host &entry = h2Hosts_[key]; // a map's entries stay where they are
    // Every wake-up runs all the checks again, since the connecting thread may have left a
    // session, an HTTP/1.1 verdict or nothing. After nothing, the first waiter to get the lock
    // leaves the loop and connects itself.
    for (;;) {
        if (entry.http1) return nullptr;
        if (entry.session != nullptr && entry.session->usable()) return entry.session;
        if (!entry.connecting) break;
        h2Changed_.wait(guard);
    }
    // Set before the lock is released, this flag keeps other threads with the same key waiting in
    // the loop above during the connect.
    entry.connecting = true;
    if (entry.session != nullptr) retired_.push_back(std::move(entry.session));
    std::vector<std::shared_ptr<H2Session>> gone; // let go of outside the lock (their threads end)
    // Sessions still running move to the front and the rest go to gone: with A ended and B
    // running, retired_ keeps B and gone gets A.
    auto still = std::partition(retired_.begin(), retired_.end(),
                                [](const std::shared_ptr<H2Session> &session) { return !session->ended(); });
    std::move(still, retired_.end(), std::back_inserter(gone));
    retired_.erase(still, retired_.end());
    guard.unlock();
    gone.clear();
    std::shared_ptr<H2Session> session;
    SslSocket *tls = ssl_connect_alpn(host, port, watch, 1, errorText);
    if (tls != nullptr && ssl_socket_is_h2(tls)) {
        session = H2Session::start(tls, errorText, round_trip_known, this);
        // The session code owns the connection now and closes it even when start fails, so a
        // non-null tls below can only mean a server that did not choose h2.
        tls = nullptr;
    }
    guard.lock();
    entry.connecting = false;
    entry.session = session;
    if (session != nullptr) h2Made_.store(true);
    if (tls != nullptr) {
        entry.http1 = true;
        *http1 = tls;
    }
    // All hosts share this condition variable, so waking a single thread could pick one that waits
    // for another host.
    h2Changed_.notify_all();
    guard.unlock();
    // Called without the lock: a listener that asks for stream_limit takes lock_ itself, and one
    // thread cannot lock a std::mutex twice.
    if (session != nullptr && sessionListener_ != nullptr)
        sessionListener_(sessionListenerContext_, session->stream_limit());
    return session;
}

std::shared_ptr<H2Session> ConnectionPool::find_h2(const char *host, unsigned short port) {
    if (!h2Made_.load()) return nullptr;
    std::string key = std::string(host) + ":" + std::to_string(port);
    std::lock_guard guard(lock_);
    // Unlike [], find adds no empty entry for a host that was never connected.
    auto found = h2Hosts_.find(key);
    if (found == h2Hosts_.end() || found->second.session == nullptr || !found->second.session->usable())
        return nullptr;
    return found->second.session;
}

int ConnectionPool::most_streams(bool farOnly) {
    if (!h2Made_.load()) return 0;
    int most = 0;
    std::lock_guard guard(lock_);
    // Retired sessions are not in this map and so do not count. Limits of 100 and 30 give 100.
    for (auto &[key, entry] : h2Hosts_) {
        if (entry.session == nullptr || (farOnly && !entry.session->server_is_far())) continue;
        int limit = entry.session->stream_limit();
        if (limit > most) most = limit;
    }
    return most;
}

int ConnectionPool::stream_limit() {
    return most_streams(false);
}

void ConnectionPool::round_trip_known(void *pool) {
    auto *self = static_cast<ConnectionPool *>(pool);
    if (self->sessionListener_ != nullptr) self->sessionListener_(self->sessionListenerContext_, 0);
}

int ConnectionPool::multiplex_streams() {
    return most_streams(true);
}

#else

void ConnectionPool::set_http2(bool) {
    http2_ = false;
}

// A null session, a null *http1 and an untouched errorText together send the caller to get_tls, as
// for a server known to speak HTTP/1.1.
std::shared_ptr<H2Session> ConnectionPool::get_h2(const char *, unsigned short, TransferWatch *,
                                                  SslSocket **http1, char *) {
    *http1 = nullptr;
    return nullptr;
}

std::shared_ptr<H2Session> ConnectionPool::find_h2(const char *, unsigned short) {
    return nullptr;
}

int ConnectionPool::stream_limit() {
    return 0;
}

int ConnectionPool::multiplex_streams() {
    return 0;
}

#endif
