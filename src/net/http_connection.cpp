/*
 * Gives the exchange one set of calls over either a plain socket or a TLS one, chosen once at open
 * by tls. Every receive passes through the watch, if there is one, which can shorten its wait or
 * refuse it. Finish hands the connection to the pool or closes it, and has to restore shortened
 * time-outs before the pool gets it.
 */
#include "net/http_connection.h"

#include "platform/clock.h"

int http_connection_open(HttpConnection *c, const char *host, unsigned short port, int tls, int keepAlive,
                         ConnectionPool *pool, char *errorText) {
    c->tls = tls ? 1 : 0;
    // Without keep-alive the pool is forgotten here, so finish will close the connection even when
    // reuse is 1.
    c->pool = keepAlive ? pool : nullptr;
    // Both handles are emptied before connecting, so finish finds nothing to close after a failed
    // open.
    c->socket = TCP_SOCKET_NONE;
    c->ssl = nullptr;
    if (c->tls) {
        c->ssl = c->pool != nullptr ? c->pool->get_tls(host, port, c->watch, errorText)
                                    : ssl_connect(host, port, c->watch, errorText);
        return c->ssl != nullptr ? 1 : 0;
    }
    c->socket =
        c->pool != nullptr ? c->pool->get_plain(host, port, errorText) : tcp_connect(host, port, errorText);
    return c->socket != TCP_SOCKET_NONE ? 1 : 0;
}

int http_connection_send(HttpConnection *c, const char *data, size_t length) {
    return c->tls ? ssl_socket_send_all(c->ssl, data, length) : tcp_send_all(c->socket, data, length);
}

namespace {

TcpSocket socket_of(const HttpConnection *c) {
    return c->tls ? (c->ssl != nullptr ? c->ssl->socket : TCP_SOCKET_NONE) : c->socket;
}

// The receive waits no longer than the watch allows, so a stop or a stall ends it in time.
void set_wait(HttpConnection *c, int waitMs) {
    // Skips the call while the usual time-outs are still in place. shortened changes only when the
    // call succeeds, so a failed restore is still known as shortened.
    if (waitMs >= SOCKET_IO_TIMEOUT_MS && !c->shortened) return;
    if (platform_socket_set_timeouts(socket_of(c), waitMs)) c->shortened = waitMs < SOCKET_IO_TIMEOUT_MS;
}

} // namespace

long http_connection_recv(HttpConnection *c, char *into, size_t capacity, int *error) {
    if (c->watch != nullptr) {
        int waitMs = transfer_watch_before_receive(c->watch, platform_monotonic_ms());
        // A wait of 0 is the watch's refusal. It looks like a failed receive, with error 0 because
        // no socket call was made.
        if (waitMs == 0) {
            *error = 0;
            return -1;
        }
        set_wait(c, waitMs);
    }
    long got =
        c->tls ? ssl_socket_recv(c->ssl, into, capacity, error) : tcp_recv(c->socket, into, capacity, error);
    if (c->watch != nullptr) transfer_watch_after_receive(c->watch, platform_monotonic_ms(), got);
    return got;
}

void http_connection_finish(HttpConnection *c, const char *host, unsigned short port, int reuse) {
    // A pooled connection serves the next exchange with the usual time-outs.
    if (reuse && c->pool != nullptr && c->shortened) set_wait(c, SOCKET_IO_TIMEOUT_MS);
    if (c->tls) {
        if (c->ssl == nullptr) return;
        if (reuse && c->pool != nullptr) {
            c->pool->put_tls(host, port, c->ssl);
        } else {
            ssl_socket_close(c->ssl);
        }
        // Ownership has passed on, so the handle is cleared: a second finish, such as the one in
        // the attempt's destructor, must not close a connection the pool now holds.
        c->ssl = nullptr;
        return;
    }
    if (c->socket == TCP_SOCKET_NONE) return;
    if (reuse && c->pool != nullptr) {
        c->pool->put_plain(host, port, c->socket);
    } else {
        tcp_close(c->socket);
    }
    c->socket = TCP_SOCKET_NONE;
}
