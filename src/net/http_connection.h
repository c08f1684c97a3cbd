// The connection one HTTP exchange talks over: plain TCP or TLS (as the address's scheme and port
// say, url.h), taken from the caller's keep-alive pool (connection_pool.h) or opened fresh. The
// exchange owns it from open until finish.
#pragma once

#include "net/connection.h"
#include "net/connection_pool.h"

#include <cstddef>

struct HttpConnection {
    int tls; // 1: ssl is the connection; 0: socket is
    TcpSocket socket;
    SslSocket *ssl;
    ConnectionPool *pool; // null, or the pool the connection is taken from and may go back to
    // Null, or the watch that may end the transfer: consulted around every receive, whose wait it
    // may shorten below SOCKET_IO_TIMEOUT_MS (shortened: the connection's time-outs were changed).
    TransferWatch *watch;
    int shortened;
};

// Opens the connection to host:port, over TLS when tls is 1 (the handshake under connection->watch):
// from pool when keepAlive is 1 and pool is not null, fresh otherwise. 1 on success; 0 with the
// connect operation's message in errorText (CONNECT_ERROR_SIZE bytes).
[[nodiscard]] int http_connection_open(HttpConnection *connection, const char *host, unsigned short port,
                                       int tls, int keepAlive, ConnectionPool *pool, char *errorText);

// Sends every byte. 1 on success.
[[nodiscard]] int http_connection_send(HttpConnection *connection, const char *data, size_t length);

// Receives up to capacity bytes: > 0 received, 0 closed, < 0 error or time-out (*error: its code).
// With a watch whose verdict is no longer TRANSFER_GOING, nothing is received and -1 returned.
[[nodiscard]] long http_connection_recv(HttpConnection *connection, char *into, size_t capacity, int *error);

// Ends the exchange's use of the connection: back into its pool when reuse is 1 and it came from
// one, closed otherwise. Safe to call on a connection that was never opened.
void http_connection_finish(HttpConnection *connection, const char *host, unsigned short port, int reuse);
