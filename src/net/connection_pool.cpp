/*
 * Keeps idle connections in one list, idle_, oldest return first, guarded by lock_. A get builds a
 * key and asks take for a match, connecting only when there is none; a put wraps the connection
 * and passes it to give, which makes room and appends it. Both gather what must be closed in a
 * local list while they hold the lock and close it after letting go, so a slow close holds up no
 * other thread.
 */
#include "net/connection_pool.h"

#include "platform/clock.h"

#include <iterator>
#include <utility>

namespace {

// The host exactly as written and the port; never cut, so two hosts never share a key. TLS keys
// start with "s" and plain ones with "p", so the two kinds never meet.
std::string make_key(bool tls, const char *host, unsigned short port) {
    // For TLS, host "a.example" and port 443 the key is "sa.example:443".
    std::string key = tls ? "s" : "p";
    key += host != nullptr ? host : "(null)";
    key += ':';
    key += std::to_string(port);
    return key;
}

} // namespace

ConnectionPool::ConnectionPool(int maxIdleTotal, int idleTimeoutMs)
    : maxIdleTotal_(maxIdleTotal), idleTimeoutMs_(idleTimeoutMs) {
#ifndef TAMBERLOW_HTTP2
    http2_ = false;
#endif
}

ConnectionPool::~ConnectionPool() {
    // The sessions' threads end first, while everything they may call back into is still here.
    h2Hosts_.clear();
    retired_.clear();
    close_all(idle_);
}

void ConnectionPool::close_all(std::list<Idle> &connections) {
    for (Idle &idle : connections) {
        if (idle.ssl != nullptr) {
            ssl_socket_close(idle.ssl);
        } else {
            tcp_close(idle.socket);
        }
    }
    connections.clear();
}

// The caller holds lock_. Splicing relinks the node without copying it, and next is fetched first
// because a moved node belongs to closing from then on. With a time-out of 30000, a connection
// returned at 1000 goes from 31000 on.
void ConnectionPool::sweep(long long now, std::list<Idle> &closing) {
    for (auto it = idle_.begin(); it != idle_.end();) {
        auto next = std::next(it);
        if (now - it->since >= idleTimeoutMs_) closing.splice(closing.end(), idle_, it);
        it = next;
    }
}

bool ConnectionPool::take(const std::string &key, Idle *out) {
    std::list<Idle> closing;
    bool taken = false;
    {
        std::lock_guard guard(lock_);
        sweep(platform_monotonic_ms(), closing);
        // Each pass either takes a connection or moves an unusable one out of idle_, so the loop
        // ends. The scan runs through the whole list because the last match is the one returned
        // latest.
        while (!taken) {
            auto newest = idle_.end();
            for (auto it = idle_.begin(); it != idle_.end(); ++it)
                if (it->key == key) newest = it;
            if (newest == idle_.end()) break;
            bool usable = newest->ssl != nullptr ? ssl_socket_idle_usable(newest->ssl) != 0
                                                 : platform_socket_idle_usable(newest->socket) != 0;
            if (usable) {
                *out = std::move(*newest);
                // Idle closes nothing when it is destroyed, so the handle now in *out stays open.
                idle_.erase(newest);
                taken = true;
            } else {
                closing.splice(closing.end(), idle_, newest);
            }
        }
    }
    close_all(closing);
    return taken;
}

void ConnectionPool::give(Idle idle) {
    std::list<Idle> closing;
    {
        std::lock_guard guard(lock_);
        long long now = platform_monotonic_ms();
        sweep(now, closing);
        int sameKey = 0;
        auto oldestOfKey = idle_.end();
        for (auto it = idle_.begin(); it != idle_.end(); ++it) {
            if (it->key != idle.key) continue;
            if (sameKey++ == 0) oldestOfKey = it;
        }
        // With 16 idle for this key the oldest goes, and the new one makes 16 again.
        if (sameKey >= POOL_MAX_IDLE) closing.splice(closing.end(), idle_, oldestOfKey);
        // Leaves at most maxIdleTotal_ - 1, so one more fits. A cap of 0 empties the list, and the
        // new connection is then closed too instead of stored.
        while (!idle_.empty() && static_cast<int>(idle_.size()) >= maxIdleTotal_)
            closing.splice(closing.end(), idle_, idle_.begin());
        idle.since = now;
        if (maxIdleTotal_ > 0) {
            idle_.push_back(std::move(idle));
        } else {
            closing.push_back(std::move(idle));
        }
    }
    close_all(closing);
}

TcpSocket ConnectionPool::get_plain(const char *host, unsigned short port, char *errorText) {
    Idle idle;
    if (take(make_key(false, host, port), &idle)) return idle.socket;
    return tcp_connect(host, port, errorText);
}

SslSocket *ConnectionPool::get_tls(const char *host, unsigned short port, TransferWatch *watch,
                                   char *errorText) {
    Idle idle;
    if (take(make_key(true, host, port), &idle)) return idle.ssl;
    return ssl_connect(host, port, watch, errorText);
}

void ConnectionPool::put_plain(const char *host, unsigned short port, TcpSocket socket) {
    if (socket == TCP_SOCKET_NONE) return;
    // The 0 is only a filler: give stamps since under the lock.
    give(Idle{make_key(false, host, port), socket, nullptr, 0});
}

void ConnectionPool::put_tls(const char *host, unsigned short port, SslSocket *connection) {
    if (connection == nullptr) return;
    give(Idle{make_key(true, host, port), TCP_SOCKET_NONE, connection, 0});
}

size_t ConnectionPool::idle_count() {
    std::lock_guard guard(lock_);
    return idle_.size();
}

void ConnectionPool::set_session_listener(void (*listener)(void *context, int streams), void *context) {
    sessionListener_ = listener;
    sessionListenerContext_ = context;
}
