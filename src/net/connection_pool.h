// The idle keep-alive connections of one owner (a download task), kept for the next exchange with the
// same host and port. The owner makes the pool and every idle connection is closed when the pool goes:
// nothing of it outlives its owner, and nothing needs setting up first.
//
// Plain and TLS connections are kept apart (a plain connection never serves a TLS address of the same
// host and port). All hosts share one cap: at most POOL_MAX_IDLE_TOTAL idle connections in all (and
// POOL_MAX_IDLE for one host:port); a connection put back into a full pool closes the least recently
// used one. Every get and put first closes the connections that sat idle for the idle time-out or
// longer, so a task over many hosts keeps only a bounded number of sockets open. Before an idle
// connection is handed out it is checked: one that the server closed (or sent anything on) meanwhile
// is closed instead, so no request is spent on it. Safe to use from several threads at once.
#pragma once

#include "net/connection.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class H2Session;

// Idle connections a pool keeps for one host:port (the most pictures a task fetches at once).
inline constexpr int POOL_MAX_IDLE = 16;
// Idle connections a pool keeps over all hosts.
inline constexpr int POOL_MAX_IDLE_TOTAL = 64;
// An idle connection older than this is closed rather than used: servers close theirs after a while.
inline constexpr int POOL_IDLE_TIMEOUT_MS = 30000;

class ConnectionPool {
  public:
    explicit ConnectionPool(int maxIdleTotal = POOL_MAX_IDLE_TOTAL, int idleTimeoutMs = POOL_IDLE_TIMEOUT_MS);
    // Closes every idle connection.
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool &) = delete;
    ConnectionPool &operator=(const ConnectionPool &) = delete;

    // The most recently returned usable idle connection for host:port, or a new one (the TLS handshake
    // watched by watch, which may be null); TCP_SOCKET_NONE / null with a message in errorText
    // (CONNECT_ERROR_SIZE bytes). The caller holds the connection until it puts it back or closes it.
    [[nodiscard]] TcpSocket get_plain(const char *host, unsigned short port, char *errorText);
    [[nodiscard]] SslSocket *get_tls(const char *host, unsigned short port, TransferWatch *watch,
                                     char *errorText);

    // Keeps an idle connection after a complete exchange (see the caps above).
    void put_plain(const char *host, unsigned short port, TcpSocket socket);
    void put_tls(const char *host, unsigned short port, SslSocket *connection);

    // Idle connections held now.
    [[nodiscard]] size_t idle_count();

    // HTTP/2 (connection_pool_h2.cpp; with TAMBERLOW_HTTP2 only). A pool offers "h2" by ALPN to TLS
    // servers unless set_http2(false) was called before its first use.
    void set_http2(bool allowed);
    [[nodiscard]] bool http2_allowed() const { return http2_; }
    // For a TLS address while HTTP/2 is allowed: the usable session for host:port, made on first use
    // (the handshake watched by watch). Null when there is none; then *http1 holds a new connection
    // whose server chose HTTP/1.1 (the caller's now), or errorText (CONNECT_ERROR_SIZE bytes) the
    // connect's failure, or neither when the server is known to speak HTTP/1.1 (use get_tls). One
    // thread connects to a host:port at a time; the others wait for its session.
    [[nodiscard]] std::shared_ptr<H2Session> get_h2(const char *host, unsigned short port,
                                                    TransferWatch *watch, SslSocket **http1, char *errorText);
    // The usable session for host:port when one is made already; null otherwise (it never connects and
    // never waits for another thread's connect). The pool keeps every session it made (one replaced
    // by a new one until its thread has ended): streams begun on one without a waiting requester must
    // have ended before the pool goes.
    [[nodiscard]] std::shared_ptr<H2Session> find_h2(const char *host, unsigned short port);
    // true once the pool made an HTTP/2 session (until then find_h2 finds none, and costs nothing).
    [[nodiscard]] bool made_h2() const { return h2Made_.load(); }
    // The most streams one of the pool's HTTP/2 sessions allows at once now; 0 while it has none.
    [[nodiscard]] int stream_limit();
    // stream_limit over the sessions whose server is known to be far (H2Session::server_is_far): the
    // most pictures worth carrying at once on one connection. 0 while there is none: then the owner
    // carries as many as it would over HTTP/1.1.
    [[nodiscard]] int multiplex_streams();
    // Told, on the thread that made it, of each new HTTP/2 session and the streams it allows (as far
    // as known then), and again on the session's thread (with 0) once its round trip is known: the
    // pool's owner may start carrying more at once before any stream has ended. Set before the
    // pool's first use; it must last as long as the pool.
    void set_session_listener(void (*listener)(void *context, int streams), void *context);

  private:
    struct Idle {
        std::string key; // "host:port", led by "s" for TLS and "p" for plain
        TcpSocket socket = TCP_SOCKET_NONE;
        SslSocket *ssl = nullptr; // null for a plain connection
        long long since = 0;
    };
    bool take(const std::string &key, Idle *out);
    void give(Idle idle);
    // Moves every connection idle for the time-out or longer to closing (closed outside the lock).
    void sweep(long long now, std::list<Idle> &closing);
    static void close_all(std::list<Idle> &connections);
    // The most streams a session allows, over every session or those whose server is far.
    int most_streams(bool farOnly);
    static void round_trip_known(void *pool);

    struct H2Host {
        std::shared_ptr<H2Session> session;
        bool http1 = false;      // the server chose HTTP/1.1 (or no ALPN): its connections are pooled above
        bool connecting = false; // a thread is making the session
    };

    std::mutex lock_;
    std::list<Idle> idle_; // least recently returned first
    std::map<std::string, H2Host> h2Hosts_;
    // Sessions replaced by a new one for their host: kept until their thread has ended, since streams
    // begun without a waiting requester (H2Session::begin) may still be under way on them.
    std::vector<std::shared_ptr<H2Session>> retired_;
    std::condition_variable h2Changed_;
    std::atomic<bool> h2Made_{false}; // a session was ever made: until then stream_limit takes no lock
    void (*sessionListener_)(void *context, int streams) = nullptr;
    void *sessionListenerContext_ = nullptr;
    bool http2_ = true;
    int maxIdleTotal_;
    int idleTimeoutMs_;
};
