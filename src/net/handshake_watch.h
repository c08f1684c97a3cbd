// The watch over a TLS handshake: the same rules as a body's (the caller's stop and its grace, the
// stall rule) and a total limit (the watch's handshakeMs, TLS_HANDSHAKE_LIMIT_MS unless changed). It sits on
// the connection's socket BIO, where every receive of the handshake passes: before each one it shortens the
// socket's wait to what the limits still allow, or refuses the receive once one has passed, which fails the
// handshake.
#pragma once

#include "net/connection.h"
#include "net/transfer_watch.h"

#include <cstddef>

struct HandshakeWatch {
    TransferWatch *watch; // the caller's watch, or own when the caller has none
    TransferWatch own;
    long long deadline; // the total limit's end
    TcpSocket socket;
    int shortened;      // 1: the socket's time-outs were changed
    int waitToDeadline; // 1: the receive under way may wait until the total limit, no longer
    int timedOut;       // 1: the total limit ended the handshake
};

// Starts watching the handshake of ssl over socket at now. watch may be null.
void handshake_watch_begin(HandshakeWatch *h, SSL *ssl, TcpSocket socket, TransferWatch *watch,
                           long long now);

// Stops watching: the BIO is left as it was and the socket gets its usual time-outs back. 0 when they
// could not be set back (the connection is then not to be used).
[[nodiscard]] int handshake_watch_end(HandshakeWatch *h, SSL *ssl);

// Why the watch ended the handshake (GBK) into out; empty when none of its limits did.
void handshake_watch_message(const HandshakeWatch *h, char *out, size_t size);
